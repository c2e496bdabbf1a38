#pragma once

// The sheet that tells somebody who may not organise yet how to become an organiser: a trophy, the
// title, two paragraphs and a button that opens the mail program with a prepared request naming
// the signed-in account. The sheet stays open after the mail program was asked.
#include "core/widgets/BottomSheetFrame.h"

#include <qcoro/qcorotask.h>

namespace vrex {

class StyledText;
class VrexSoftButton;

namespace organizerAccessSheetMetrics {
inline constexpr double maxHeightShare = 0.9;
inline constexpr int maxWidth = 560;
inline constexpr int trophySize = 48;
inline constexpr int trophyGap = 12;
inline constexpr double titleSize = 20;
inline constexpr int titleWeight = 800;
inline constexpr int titleGap = 12;
inline constexpr double paragraphSize = 15;
inline constexpr double paragraphLineHeight = 1.4;
inline constexpr int paragraphGap = 10;
inline constexpr int buttonGap = 22;
}  // namespace organizerAccessSheetMetrics

class OrganizerAccessSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit OrganizerAccessSheet(QWidget* parent = nullptr);

    VrexSoftButton* mailButton() const { return mail_; }

private:
    // Hands the prepared mail to the mail program; whether it opened is not checked.
    void mail(const QString& account);

    StyledText* title_ = nullptr;
    StyledText* intro_ = nullptr;
    StyledText* facts_ = nullptr;
    VrexSoftButton* mail_ = nullptr;
};

// Opens the sheet on the root navigator; completes when it closes.
QCoro::Task<> showOrganizerAccessSheet(QWidget* context);

}  // namespace vrex
