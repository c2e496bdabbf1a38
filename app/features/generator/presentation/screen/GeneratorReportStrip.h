#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace vrex {

class HitArea;
class IconView;
class StyledText;

namespace generatorReportStripMetrics {
inline constexpr int collapsedHeight = 28;
inline constexpr double radius = 12;
inline constexpr int padding = 8;
inline constexpr int eyeSize = 28;
inline constexpr int eyeIconSize = 18;
inline constexpr double textSize = 11.5;
inline constexpr double fillOpacity = 0.10;
}  // namespace generatorReportStripMetrics

// The generator's diagnostic report of a route, for administrators: a rounded box with the lines
// in small secondary text while expanded, else an empty row, and an eye button at its right that
// expands or collapses it.
class GeneratorReportStrip : public QWidget {
    Q_OBJECT
public:
    GeneratorReportStrip(std::function<void()> onToggle, QWidget* parent = nullptr);

    void setReport(const QStringList& lines, bool expanded);
    bool expanded() const { return expanded_; }
    QString shownText() const;
    HitArea* eyeButton() const { return eye_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool expanded_ = true;
    StyledText* text_ = nullptr;
    IconView* eyeIcon_ = nullptr;
    HitArea* eye_ = nullptr;
};

}  // namespace vrex
