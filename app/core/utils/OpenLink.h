#pragma once

#include <QString>
#include <QUrl>

namespace vrex {

// Hands a link to the system (the default browser or the registered handler). Replaceable, so
// tests and other platforms can put their own in.
class LinkLauncher {
public:
    enum class Mode {
        ExternalApplication,  // outside the application, in the browser or handler
        PlatformDefault,      // whatever the platform does by default
    };

    virtual ~LinkLauncher() = default;
    // True when the system took the link.
    virtual bool launch(const QUrl& url, Mode mode) = 0;

    // The process's launcher: the desktop's unless another was installed.
    static LinkLauncher& current();
    // Installs a launcher for the whole process (nullptr restores the desktop's); the caller keeps
    // ownership.
    static void install(LinkLauncher* launcher);
};

// QDesktopServices: the desktop opens links outside the application in both modes.
class DesktopLinkLauncher final : public LinkLauncher {
public:
    bool launch(const QUrl& url, Mode mode) override;
};

// The catalogue text of a failed opening.
class OpenLinkStrings {
public:
    virtual ~OpenLinkStrings() = default;
    virtual QString link_open_failed() const = 0;
};

template <typename Catalogue>
class OpenLinkStringsOf final : public OpenLinkStrings {
public:
    explicit OpenLinkStringsOf(const Catalogue& catalogue) : c_(catalogue) {}
    QString link_open_failed() const override { return c_.link_open_failed(); }

private:
    const Catalogue& c_;
};

// Where a failure note is shown (the window's note area); may be absent.
class ErrorNoteHost {
public:
    virtual ~ErrorNoteHost() = default;
    virtual void showErrorNote(const QString& text) = 0;
};

// True for an absolute http or https address with a host: the only links handed to the system, so
// a text from outside can never start a local file, a script or another application's handler.
bool isWebLink(const QUrl& url);

// Opens a web address in the system browser: outside the application first, then in the platform's
// default way. Addresses that are not web links are never handed over. When the link was not
// opened and there is a note host, the failure text is shown as an error note. Returns whether it
// was opened.
bool openWebLink(const OpenLinkStrings& strings, ErrorNoteHost* noteHost, const QString& address);

// True for a "mailto:" address with a recipient: the only other kind of link handed to the system
// (to the mail client).
bool isMailLink(const QUrl& url);

// Hands a mailto address to the mail client (outside the application). Anything that is not a mailto
// address is never handed over. Returns whether it was opened; the caller tells the user otherwise.
bool openMailLink(const QString& address);

}  // namespace vrex
