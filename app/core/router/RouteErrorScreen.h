#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vrex {

// The router's error page: a location that matches no route, or redirects too often. Says so and
// offers the way home.
class RouteErrorScreen : public QWidget {
    Q_OBJECT
public:
    explicit RouteErrorScreen(QWidget* parent = nullptr);

    QPushButton* homeButton() const { return home_; }

private:
    QLabel* title_;
    QLabel* body_;
    QPushButton* home_;
};

// The page shown for missing or forbidden content (also by feature screens): a back button that
// pops or goes home, and a short message.
class NotAvailableScaffold : public QWidget {
    Q_OBJECT
public:
    explicit NotAvailableScaffold(QWidget* parent = nullptr);

    QPushButton* backButton() const { return back_; }

private:
    QPushButton* back_;
    QLabel* message_;
};

}  // namespace vrex
