#pragma once

// The sheet behind a sponsored card's information button: why the card is shown, who pays for it,
// the advertising rules, hiding the campaign and reporting it by mail.
#include "core/sponsored/SponsoredCampaign.h"
#include "core/widgets/BottomSheetFrame.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace vrex {

class SheetEntryRow;
class StyledText;

namespace sponsoredInfoSheetMetrics {
inline constexpr int maxWidth = 560;
inline constexpr double maxHeightShare = 1.0;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 700;
inline constexpr int titleGap = 14;
inline constexpr double rowLabelSize = 13;
inline constexpr double rowValueSize = 14;
inline constexpr int rowValueWeight = 600;
inline constexpr int rowGap = 8;
inline constexpr int rowLabelWidth = 130;
inline constexpr double whySize = 14;
inline constexpr int whyGap = 14;
inline constexpr int entriesGap = 8;
}  // namespace sponsoredInfoSheetMetrics

class SponsoredInfoSheet final : public BottomSheetFrame {
    Q_OBJECT
public:
    // storeKey: the store key when the sheet opened, the key of its events.
    SponsoredInfoSheet(SponsoredCampaign campaign, SponsoredPlacement placement, QString storeKey,
                       QWidget* parent = nullptr);

    SheetEntryRow* termsRow() const { return terms_; }
    SheetEntryRow* hideRow() const { return hide_; }
    SheetEntryRow* reportRow() const { return report_; }
    QString whyText() const;
    // The value shown beside "Paid for by".
    QString paidByText() const;

private:
    void openTerms();
    void hideCampaign();
    void reportCampaign();

    SponsoredCampaign campaign_;
    SponsoredPlacement placement_;
    QString storeKey_;
    StyledText* title_ = nullptr;
    StyledText* kindLabel_ = nullptr;
    StyledText* kindValue_ = nullptr;
    StyledText* advertiserLabel_ = nullptr;
    StyledText* paidByLabel_ = nullptr;
    StyledText* paidByValue_ = nullptr;
    StyledText* why_ = nullptr;
    SheetEntryRow* terms_ = nullptr;
    SheetEntryRow* hide_ = nullptr;
    SheetEntryRow* report_ = nullptr;
};

// Opens the sheet over the window (the context's container gives the store key); completes when it
// closes.
QCoro::Task<> showSponsoredInfo(QWidget* context, SponsoredCampaign campaign, SponsoredPlacement placement);

}  // namespace vrex
