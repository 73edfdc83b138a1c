#pragma once
// The frame sizes and frame rates an output offers in the film dialogs. Each
// output fills its lists once when it is created.
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

struct TVideoFormat {
    int32_t Width = 0;
    int32_t Height = 0;
    double FrameRate = 0;  // 0: the size carries no rate
    std::string Name;
    std::string Caption;
};

struct TVideoFrameRate {
    double Rate = 0;
    std::string Name;
    std::string Caption;
};

class TVideoFormats {
public:
    std::vector<TVideoFormat> Formats;
    std::vector<TVideoFrameRate> FrameRates;

    void AddFormat(int32_t width, int32_t height, double rate, const std::string& name);
    void AddNamedSize(int32_t width, int32_t height, const std::string& name) { AddFormat(width, height, 0, name); }
    void AddSize(int32_t width, int32_t height) { AddFormat(width, height, 0, {}); }
    void AddFrameRate(double rate, const std::string& name);
    void AddRate(double rate) { AddFrameRate(rate, {}); }

    void ListFormats(QStringList& list) const;
    void ListFrameRates(QStringList& list) const;

    // 1-based index of the format of that size, 0 when none. A format with a
    // rate matches exactly when its rate equals the given one; otherwise the
    // last format of the size is taken and, with adopt, its rate replaces the
    // given one. A format without a rate matches by its size alone and leaves
    // the rate as it is.
    int32_t FindFormat(int32_t width, int32_t height, bool adopt, double& rate) const;
    // 1-based index of the first equal rate, 0 when none.
    int32_t FindFrameRate(double rate) const;

    // 0-based access; RangeError outside the list.
    void GetFormat(int32_t index, int32_t& width, int32_t& height, double& rate) const;
    double GetFrameRate(int32_t index) const;
};

// A rate in the shortest general decimal form with the user's decimal separator.
std::string FrameRateText(double rate);
