#pragma once

// The page of /feedback: under a frosted bar "Missing a feature?", the promise, the text field
// (five lines, at most 3000 characters, with its counter), "Photos or screenshots (up to 5)" with
// the photo row, the error text in red when the last press of send was refused, and the send
// button. Send checks the text and the wait after the previous feedback, then hands the sending to
// the upload queue (which shows its progress and offers retries), says thanks and closes the page.
#include "core/widgets/FittedScrollArea.h"

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FeedbackPhotoRow;
class FormTextField;
class StyledText;
class VrexSoftButton;

namespace feedbackScreenMetrics {
inline constexpr double maxWidth = 720;
inline constexpr int side = 16;
inline constexpr int top = 16;
inline constexpr int bottom = 32;
inline constexpr double promiseSize = 15;
inline constexpr int promiseWeight = 600;
inline constexpr int promiseGap = 16;
inline constexpr int textLines = 5;
inline constexpr double counterSize = 12;
inline constexpr int counterGap = 4;
inline constexpr int sectionGap = 20;
inline constexpr double headingSize = 15;
inline constexpr int headingWeight = 700;
inline constexpr int headingGap = 10;
inline constexpr double errorSize = 14;
inline constexpr int errorGap = 14;
inline constexpr int buttonGap = 20;
inline constexpr int buttonHeight = 52;
}  // namespace feedbackScreenMetrics

class FeedbackScreen : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackScreen(QWidget* parent = nullptr);

    // The picker's answer, at most five photos in all (what does not fit is left out).
    QCoro::Task<> pick();
    // Checks, hands the sending over and closes the page; refused presses show the error text.
    void send();

    FormTextField* textField() const { return text_; }
    FeedbackPhotoRow* photoRow() const { return photos_; }
    StyledText* errorText() const { return error_; }
    StyledText* counter() const { return counter_; }
    VrexSoftButton* sendButton() const { return send_; }
    const QStringList& photos() const { return picked_; }

private:
    void textEdited();
    void setPhotos(QStringList photos);
    void showError(const QString& message);

    PlainScrollArea* scroll_;
    QWidget* column_;
    FormTextField* text_;
    StyledText* counter_;
    FeedbackPhotoRow* photos_;
    StyledText* error_;
    VrexSoftButton* send_;
    QStringList picked_;
    bool picking_ = false;
    bool sent_ = false;
    bool syncing_ = false;
};

QWidget* makeFeedbackScreen(const router::RouteState& state);

}  // namespace vrex
