#pragma once

#include "core/platform/mac/update/MacUpdateProgress.h"
#include "core/widgets/FittedScrollArea.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/RepeatingAnimation.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class StyledText;

// The look of the update panels, stated once.
namespace updatePanelMetrics {
inline constexpr int maxWidth = 440;
inline constexpr double radius = 12;
inline constexpr double borderWidth = 0.5;
inline constexpr int padding = 24;
inline constexpr int logoSize = 56;
inline constexpr int logoGap = 14;
inline constexpr int titleGap = 8;
inline constexpr int sectionGap = 14;
inline constexpr int noteGap = 4;
inline constexpr int progressHeight = 5;
inline constexpr int progressLabelGap = 6;
inline constexpr int buttonsGap = 20;
inline constexpr int buttonSpacing = 8;
inline constexpr double titleSize = 16;
inline constexpr double bodySize = 13;
inline constexpr double bodyLineHeight = 1.4;
inline constexpr double smallSize = 12;
inline constexpr double buttonTextSize = 13;
inline constexpr double buttonRadius = 8;
inline constexpr int buttonMinHeight = 36;
inline constexpr int buttonPaddingH = 16;
inline constexpr int buttonPaddingV = 8;
// The indeterminate bar: one segment a third of the track wide, one sweep per period.
inline constexpr int runningPeriodMs = 1500;
inline constexpr double runningSegment = 0.35;
// The track under the bar, a shade of the fill.
inline constexpr double trackOpacity = 0.18;
}  // namespace updatePanelMetrics

namespace updateFlow {

// One button of a panel: without an action it is shown disabled.
struct PanelButton {
    QString label;
    std::function<void()> onTap;
    bool primary = false;
};

// What a panel shows, from top to bottom.
struct PanelBody {
    QString title;
    QString body;
    std::optional<QString> notesTitle;
    QStringList notes;
    // A bar: the fraction while downloading, running without one in the other phases.
    std::optional<MacUpdateProgress> progress;
    std::optional<QString> progressLabel;
    std::optional<QString> errorText;
    std::vector<PanelButton> buttons;
};

// A bar 5 high with rounded ends: filled to the fraction, or a segment running to and fro when
// there is none. Its run is ticked by the app's clock and stops while hidden.
class UpdateProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit UpdateProgressBar(QWidget* parent = nullptr);

    // nullopt: running without a fraction.
    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return fraction_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateRun();

    std::optional<double> fraction_ = 0.0;
    motion::RepeatingAnimation run_;
    ListenerHandle runListener_;
};

// The buttons of a panel, aligned to the end and wrapped onto further lines when they do not fit.
class PanelButtonRow : public QWidget {
    Q_OBJECT
public:
    explicit PanelButtonRow(QWidget* parent = nullptr);

    void setButtons(std::vector<ActionButton*> buttons);
    const std::vector<ActionButton*>& buttons() const { return buttons_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int arrange(int width, bool place) const;

    std::vector<ActionButton*> buttons_;
};

// The dialog of the update flow: the theme's background, corners of radius 12 with a thin border,
// at most 440 wide, holding a PanelBody centred (logo, title, body, notes, progress, error) and its
// buttons. A panel that is not dismissible refuses Escape, the menu's Back and the back request
// (its route's guarded pops); only its own buttons close it. Show it with
// DialogOptions{.maxWidth = updatePanelMetrics::maxWidth, .transparentBackground = true,
// .barrierColor = updatePanelBarriers.offer}; the dialog's host places it again
// when its content changes height (the offer's progress and errors).
class Panel : public QWidget {
    Q_OBJECT
public:
    explicit Panel(PanelBody body, QWidget* parent = nullptr);

    // Shows another body in place (the offer dialog as it progresses).
    void setBody(PanelBody body);
    const PanelBody& body() const { return body_; }

    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool isDismissible() const { return dismissible_; }

    // The parts, for the dialogs built on it.
    StyledText* titleText() const { return title_; }
    StyledText* bodyText() const { return bodyText_; }
    StyledText* errorLabel() const { return error_; }
    StyledText* progressLabel() const { return progressLabel_; }
    UpdateProgressBar* progressBar() const { return progressBar_; }
    QWidget* notesArea() const { return notes_; }
    // The button with this label, or nullptr.
    ActionButton* button(const QString& label) const;
    const std::vector<ActionButton*>& buttons() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showNotes(const std::optional<QString>& title, const QStringList& notes);
    void showButtons(const std::vector<PanelButton>& buttons);

    PanelBody body_;
    bool dismissible_ = true;
    PlainScrollArea* scroll_;
    StyledText* title_;
    StyledText* bodyText_;
    QWidget* notes_;
    QVBoxLayout* notesColumn_;
    UpdateProgressBar* progressBar_;
    StyledText* progressLabel_;
    StyledText* error_;
    PanelButtonRow* buttonRow_;
};

}  // namespace updateFlow
}  // namespace vrex
