// State borders from the Natural Earth land boundaries. The source cuts the line
// between two states into many short pieces; those that meet become one record.
#include "BuildSteps.h"
#include "LineChaining.h"

#include <stdexcept>

void BuildBorders(TGeoDataSet& data, const std::vector<TShapeLine>& source)
{
    data.Borders.clear();
    std::vector<TLinePoints> lines;
    for (const TShapeLine& line : source) {
        const auto joined = ChainLines(line.Parts);
        lines.insert(lines.end(), joined.begin(), joined.end());
    }
    for (const TLinePoints& pts : lines) {
        TBuiltBorder border;
        for (const auto& [x, y] : pts)
            border.Points.push_back({x, -y});
        border.Rec.Box = BoundsOf(border.Points);
        data.Borders.push_back(std::move(border));
    }
    if (data.Borders.size() > size_t(kBorderRecords))
        throw std::runtime_error("more border lines than the border table holds (" +
                                 std::to_string(data.Borders.size()) + ")");
}
