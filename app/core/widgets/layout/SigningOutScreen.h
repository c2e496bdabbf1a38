#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

class StyledText;

// The cover shown while the user is being signed out: the page background with, centred, the
// logo (132 px wide) and 26 px below it "Signing out…" in small muted letters.
class SigningOutScreen : public QWidget {
    Q_OBJECT
public:
    explicit SigningOutScreen(QWidget* parent = nullptr);

    QWidget* logo() const { return logo_; }
    StyledText* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* logo_ = nullptr;
    StyledText* label_ = nullptr;
};

// Signs the user out behind the signing-out screen: covers the window with it on the root
// navigator (a page that back and Escape cannot close), runs the sign-out and waits for it, then
// takes the cover away at once, whether the sign-out succeeded or failed; a failure then reaches
// the caller unchanged. Without a router on screen the sign-out just runs.
QCoro::Task<> signOutWithScreen(const QWidget* context, std::function<QCoro::Task<>()> signOut);

}  // namespace vrex
