#pragma once

#include <QMargins>
#include <QWidget>

namespace vrex {

class StyledText;

namespace profileSectionTitleMetrics {
inline const QMargins margins(4, 24, 4, 10);
}  // namespace profileSectionTitleMetrics

// A profile section's heading in the section-title style, 24 above, 10 below, 4 at the sides.
class ProfileSectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit ProfileSectionTitle(QString title, QWidget* parent = nullptr);

    QString title() const;

private:
    StyledText* title_;
};

}  // namespace vrex
