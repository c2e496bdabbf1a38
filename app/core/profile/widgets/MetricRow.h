#pragma once

#include <QWidget>

namespace vrex {
class StyledText;
}

namespace vrex {

namespace metricRowMetrics {
inline constexpr int verticalPadding = 4;
inline constexpr int gap = 12;
inline constexpr int valueWeight = 800;
}  // namespace metricRowMetrics

// One label and value: the label in the secondary colour takes the free width, the value follows
// at the end in bold.
class MetricRow : public QWidget {
    Q_OBJECT
public:
    MetricRow(QString label, QString value, QWidget* parent = nullptr);

    QString label() const;
    QString value() const;

private:
    StyledText* label_;
    StyledText* value_;
};

}  // namespace vrex
