#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class StyledText;

namespace infoDotMetrics {
inline constexpr int iconSize = 17;
// The round tap target around the icon.
inline constexpr int targetSize = 28;
}  // namespace infoDotMetrics

// The round information icon (17 px, muted text colour) that InfoDot and InfoDotButton share: a
// tap target for mouse and keyboard, announced as one button with label().
class InfoIconTarget : public KeyTapDetector {
    Q_OBJECT
public:
    // The title given, else the catalogue's "Explanation" (infoDotLabel) of the widget's place.
    QString label() const;
    const QString& title() const { return title_; }

protected:
    InfoIconTarget(QString title, std::function<void()> onTap, QWidget* parent);
    bool event(QEvent* event) override;

private:
    QString title_;
};

// A small information icon beside a setting: a tap (click, Enter or Space) opens the explanation
// dialog (showInfoDialog: title on top when given, the text scrollable, one "OK" button).
//
//     row->addWidget(new InfoDot(l.gradeScaleExplanation(), l.gradeScaleTitle()));
class InfoDot : public InfoIconTarget {
    Q_OBJECT
public:
    InfoDot(QString text, QString title = {}, QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    // Shows the explanation on the root navigator; completes when it is closed. A second tap
    // while it is open opens nothing more.
    QCoro::Task<> showExplanation();

private:
    QString text_;
    bool open_ = false;
};

// The same icon and label, running its own action on a tap instead of a dialog.
class InfoDotButton : public InfoIconTarget {
    Q_OBJECT
public:
    explicit InfoDotButton(std::function<void()> onTap, QWidget* parent = nullptr);
};

// A field label with its explanation: the title in the field label style, then an InfoDot with
// the info as text and the title as its title.
class InfoTitle : public QWidget {
    Q_OBJECT
public:
    InfoTitle(QString title, QString info, QWidget* parent = nullptr);

    StyledText* titleText() const { return titleText_; }
    InfoDot* dot() const { return dot_; }

private:
    StyledText* titleText_;
    InfoDot* dot_;
};

}  // namespace vrex
