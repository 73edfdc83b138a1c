#pragma once
// The editor's status bar: the information text on the left (60 % of the
// window's width, set by the layout), the map size with its hint, and the
// progress of the map drawing filling the rest.
#include <QFrame>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;

class TMainFormStatusFrame : public QFrame {
    Q_OBJECT
public:
    explicit TMainFormStatusFrame(QWidget* parent = nullptr);

    void ClearStatusText();
    void SetStatusText(const std::string& text);
    QString StatusText() const;
    // "600 x 300"; a pixel aspect other than 1 follows as "   (1.25)" and
    // changes the hint.
    void SetMapSize(int32_t width, int32_t height, double pixelAspect);
    void SetInfoPanelWidth(int width);

    QLabel* InfoPanel = nullptr;
    QLabel* MapSizePanel = nullptr;
    QProgressBar* ProgressBar = nullptr;
};

// The text of the size panel and its hint key.
std::string MapSizeText(int32_t width, int32_t height, double pixelAspect);
const char* MapSizeHintKey(double pixelAspect);
