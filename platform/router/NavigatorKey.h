#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vrex::router {

class Navigator;

// A process-wide handle of a navigator. The root key reaches the navigator at the top of the
// application from anywhere (dialogs, sheets, notes, the Escape key, menu commands); a router
// claims it when created and frees it when destroyed, so the next session's router takes it over.
class NavigatorKey {
public:
    explicit NavigatorKey(QString label) : label_(std::move(label)) {}
    NavigatorKey(const NavigatorKey&) = delete;
    NavigatorKey& operator=(const NavigatorKey&) = delete;

    // The navigator, or nullptr while no router holds the key.
    Navigator* currentState() const { return navigator_; }
    // The view showing the navigator, or nullptr while it is not shown.
    QWidget* currentContext() const { return view_.data(); }
    const QString& label() const { return label_; }

    // For the router and its view.
    void attach(Navigator* navigator) { navigator_ = navigator; }
    void detach(Navigator* navigator)
    {
        if (navigator_ == navigator) navigator_ = nullptr;
    }
    void attachView(QWidget* view) { view_ = view; }
    void detachView(QWidget* view)
    {
        if (view_ == view) view_ = nullptr;
    }

private:
    QString label_;
    Navigator* navigator_ = nullptr;
    QPointer<QWidget> view_;
};

// The key of the root navigator, labelled "root"; every router is given it.
extern NavigatorKey rootNavigatorKey;

}  // namespace vrex::router
