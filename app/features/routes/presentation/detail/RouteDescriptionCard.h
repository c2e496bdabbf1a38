#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

namespace vrex {

class StyledText;

namespace routeDescriptionCardMetrics {
inline constexpr QMargins padding{18, 16, 18, 18};
inline constexpr int titleGap = 8;
}  // namespace routeDescriptionCardMetrics

// The route's description on its page, censored, in a card titled "Route description". The page
// shows it only for a description that is not empty.
class RouteDescriptionCard : public QWidget {
    Q_OBJECT
public:
    explicit RouteDescriptionCard(QString description = QString(), QWidget* parent = nullptr);

    void setDescription(QString description);
    StyledText* title() const { return title_; }
    StyledText* text() const { return text_; }

private:
    void showTexts();

    QString description_;
    StyledText* title_;
    StyledText* text_;
};

}  // namespace vrex
