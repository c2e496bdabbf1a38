#pragma once

#include <QWidget>

namespace vrex::userProfile {

// The plain page shown while the profile's data loads: the page background with the 56 px climber
// loader in the middle.
class ProfileLoaderPage : public QWidget {
    Q_OBJECT
public:
    explicit ProfileLoaderPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A page with an empty app bar (its back button) over a message in the middle: the error view of a
// failed read, or the text of a missing profile.
class ProfileMessagePage : public QWidget {
    Q_OBJECT
public:
    explicit ProfileMessagePage(QWidget* message, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vrex::userProfile
