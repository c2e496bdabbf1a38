#pragma once

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace vrex {

class KeyTapDetector;
class StyledText;

// The first line of an error's text, trimmed, cut to 160 characters followed by "…" when longer;
// empty when there is nothing to say.
QString friendlyErrorDetailLine(const QString& errorText);

// What the application shows in place of a part of a screen that failed to build: a small warning
// (errorUiBroken), a link (commonRetry) that starts the session over, and the error's first line.
// It must not fail itself: every text sets its own size and colour (no theme needed), each lookup
// of a text is guarded, and without a catalogue above it shows only "⚠︎" and the detail line.
class FriendlyErrorWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxDetailLength = 160;

    explicit FriendlyErrorWidget(QString errorText, QWidget* parent = nullptr);
    static FriendlyErrorWidget* forError(std::exception_ptr error, QWidget* parent = nullptr);

    // What the link does: the session root's restart (installed at start-up). Without it, no link.
    static void setRestartAction(std::function<void()> restart);

    QString message() const;
    bool hasLink() const;
    QString detail() const;
    KeyTapDetector* link() const { return link_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    StyledText* message_;
    KeyTapDetector* link_;
    StyledText* linkText_;
    StyledText* detail_;
};

}  // namespace vrex
