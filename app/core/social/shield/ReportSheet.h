#pragma once

#include "core/social/shield/ReportTarget.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QPlainTextEdit;

namespace vrex {

class ProgressRing;
class StyledText;

namespace reportSheetMetrics {
inline constexpr int maxWidth = 420;
// The window has no bottom safe area on the desktop; kept as its own term.
inline constexpr int bottomSafeInset = 0;
inline constexpr int handleGap = 14;
inline constexpr double titleSize = 20;
inline constexpr int titleGap = 8;
inline constexpr int optionHeight = 44;
inline constexpr int radioSize = 20;
inline constexpr int radioGap = 14;
inline constexpr double optionTextSize = 15;
inline constexpr int detailsGap = 10;
inline constexpr int detailsPaddingH = 14;
inline constexpr int detailsPaddingV = 10;
inline constexpr int detailsMinLines = 1;
inline constexpr int detailsMaxLines = 3;
inline constexpr int counterGap = 4;
inline constexpr double counterSize = 12;
inline constexpr int buttonGap = 16;
inline constexpr int buttonHeight = 52;
inline constexpr double buttonRadius = 14;
inline constexpr double buttonTextSize = 16;
inline constexpr int spinnerSize = 18;
inline constexpr double spinnerStroke = 2;
inline constexpr double disabledOpacity = 0.4;
}  // namespace reportSheetMetrics

// One reason of the report sheet: a radio circle and its label. Click, Space or Enter choose it;
// the arrow keys move through the group and choose as they go.
class ReportReasonOption : public KeyTapDetector {
    Q_OBJECT
public:
    ReportReasonOption(int index, std::function<void(int)> onChoose, QWidget* parent = nullptr);

    int index() const { return index_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label);
    bool isChecked() const { return checked_; }
    void setChecked(bool checked);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int index_;
    QString label_;
    bool checked_ = false;
    std::function<void(int)> onChoose_;
};

// The full-width red send button: its label, or a white spinner while sending; pale and inert
// while it may not send.
class ReportSendButton : public KeyTapDetector {
    Q_OBJECT
public:
    explicit ReportSendButton(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // action: what a tap does; empty: disabled.
    void setState(std::function<void()> action, bool busy);
    bool isBusy() const { return busy_; }
    bool isActive() const { return hasOnTap(); }
    ProgressRing* spinner() const { return spinner_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    bool busy_ = false;
    ProgressRing* spinner_;
};

// The report sheet: what is wrong (five reasons), optional details (at most 300 characters) and
// the send button. Sending writes the report through the session's ModerationRepository, hides
// anything but a user for the reporter at once, closes the sheet with true and confirms in a note.
// A second report within the 30 s cooldown of this device sends nothing and says so; a failure
// keeps the sheet open with the choice and the details. The sheet cannot be dismissed while a
// report is being sent.
class ReportSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    ReportSheet(ReportTarget target, QString targetPath, QWidget* parent = nullptr);

    ReportTarget target() const { return target_; }
    const QString& targetPath() const { return targetPath_; }

    // The chosen reason's label; none until one is chosen.
    std::optional<QString> selectedReason() const;
    std::optional<int> selectedIndex() const { return selected_; }
    void selectReason(int index);

    const std::vector<ReportReasonOption*>& reasonOptions() const { return options_; }
    QPlainTextEdit* detailsField() const { return details_; }
    StyledText* counter() const { return counter_; }
    ReportSendButton* sendButton() const { return send_; }
    bool isSending() const { return sending_; }

    // What the send button does (nothing without a reason, while sending, or signed out).
    QCoro::Task<> send();

    // As wide as its content; as high as it at that width (the frame's), the rest scrolls.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void limitDetails();
    void fitDetails();
    bool stillOpen() const;

    ReportTarget target_;
    QString targetPath_;
    std::optional<int> selected_;
    bool sending_ = false;
    StyledText* title_ = nullptr;
    std::vector<ReportReasonOption*> options_;
    QPlainTextEdit* details_ = nullptr;
    StyledText* counter_ = nullptr;
    ReportSendButton* send_ = nullptr;
};

// Opens the report sheet (full height allowed, at most 420 wide, transparent backdrop) above
// everything; true only when a report was sent.
QCoro::Task<bool> showReportSheet(QWidget* context, ReportTarget target, QString targetPath);

}  // namespace vrex
