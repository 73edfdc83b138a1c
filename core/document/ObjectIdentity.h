#pragma once
// New identities for objects that join a map as copies (pasted, imported).
// Every object whose ID changes is remapped everywhere the list refers to it,
// in one pass: the point lists of paths, the path IDs of path points and the
// partners of anchors and followers. A path whose point objects are not in the
// list gets point objects of its own (appended to the list, at the points'
// positions), so that it never shares points with the path it was copied from
// and keeps its points when it is rebuilt from its point objects.
#include <functional>

class TObjectList;
class TVectorObject;

// `renew` gives an object its new identity (or leaves it); the references follow.
void RenewObjectIds(TObjectList& list, const std::function<void(TVectorObject&)>& renew);
// Every object a new ID.
void RenewAllObjectIds(TObjectList& list);
