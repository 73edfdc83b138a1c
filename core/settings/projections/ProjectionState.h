#pragma once
// Process-wide state of the projections. The inverse operations leave a little
// behind (the wrap of the last Times inverse, the radius of the last azimuthal
// inverse) that the extract and validity tests read straight after them.

struct TProjectionState {
    // The Winkel tripel inverse reads the quarter-degree table instead of iterating;
    // on only inside one InverseProjectPixel call.
    bool InverseUseTable = false;
    // Convergence tolerance of the iterated Winkel tripel inverse, projected degrees.
    double InverseTolerance = 0.0001;
    // 0, +360 or -360: the wrap the last Times inverse applied to its longitude.
    double LastInverseLonShift = 0;
    // The last conic inverse wrapped its longitude: the point lies beside the cone's
    // edges, off the world.
    bool LastInverseBesideCone = false;
    // Distance from the centre of the last point inverted by an azimuthal projection.
    double LastInverseRadius = 0;
};

TProjectionState& ProjectionState();
// Back to the start values (a fresh core in tests, or a new program run).
void ResetProjectionState();
