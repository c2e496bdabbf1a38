#pragma once

#include <QWidget>

namespace vrex {

class ActionButton;
class StyledText;

// The router's error page: a location that matches no route, or redirects too often. Says so and
// offers the way home.
class RouteErrorScreen : public QWidget {
    Q_OBJECT
public:
    explicit RouteErrorScreen(QWidget* parent = nullptr);

    ActionButton* homeButton() const { return home_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* title_;
    StyledText* body_;
    ActionButton* home_;
};

// The page shown for missing or forbidden content (also by feature screens): a back button that
// pops or goes home, and a short message.
class NotAvailableScaffold : public QWidget {
    Q_OBJECT
public:
    explicit NotAvailableScaffold(QWidget* parent = nullptr);

    ActionButton* backButton() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActionButton* back_;
    StyledText* message_;
};

}  // namespace vrex
