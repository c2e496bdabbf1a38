#pragma once

// The page at /zaruvev-import: paste the logbook profile link, ask for a preview, read it, import,
// and follow the backend's progress and outcome live through the user's job document.
#include "features/zaruvev_import/domain/ZaruvEvImportJob.h"
#include "platform/providers/AsyncValue.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace vrex {

class IconView;
class StyledText;
class VrexSoftButton;
class ZaruvEvAreaRows;
class ZaruvEvProgressBar;
class ZaruvEvSkippedLines;

namespace router {
struct RouteState;
}

namespace zaruvEvScreenMetrics {
inline constexpr double maxContentWidth = 760;
inline constexpr int top = 8;
inline constexpr int bottom = 40;
inline constexpr int sectionGap = 16;
inline constexpr int cardGap = 12;
inline constexpr int labelGap = 6;
inline constexpr double introSize = 14;
inline constexpr double introLineHeight = 1.35;
inline constexpr double labelSize = 13;
inline constexpr int fieldHeight = 48;
inline constexpr int fieldIconSize = 20;
inline constexpr int buttonHeight = 48;
inline constexpr int cardPadding = 16;
inline constexpr int cardIconSize = 22;
inline constexpr int cardIconGap = 12;
inline constexpr double cardTextSize = 14;
inline constexpr double phaseSize = 13;
inline constexpr int barGap = 10;
inline constexpr int copyCodeHeight = 40;
inline constexpr int tileWidth = 150;
inline constexpr double tileNumberSize = 22;
inline constexpr double tileLabelSize = 13;
inline constexpr int tileSpacing = 12;
inline constexpr int tileRunSpacing = 14;
inline constexpr double skippedTitleSize = 14;
inline constexpr int skippedIconSize = 20;
inline constexpr int skippedLinesGap = 8;
}  // namespace zaruvEvScreenMetrics

class ZaruvEvImportScreen : public QWidget {
    Q_OBJECT
public:
    explicit ZaruvEvImportScreen(QWidget* parent = nullptr);
    ~ZaruvEvImportScreen() override;

    // What the page shows now, for the keyboard, tests and the benchmark.
    QLineEdit* linkField() const { return field_; }
    VrexSoftButton* previewButton() const { return previewButton_; }
    // The import button while offered, else nullptr.
    VrexSoftButton* importButton() const;
    QWidget* progressCard() const { return progressCard_; }
    ZaruvEvProgressBar* progressBar() const { return progressBar_; }
    StyledText* progressText() const { return progressText_; }
    StyledText* phaseLine() const { return phaseLine_; }
    QWidget* errorCard() const { return errorCard_; }
    StyledText* errorText() const { return errorText_; }
    // Copies the ownership code; shown only while the error names one.
    VrexSoftButton* copyCodeButton() const { return copyCodeButton_; }
    QWidget* doneCard() const { return doneCard_; }
    StyledText* doneLine() const { return doneLine_; }
    StyledText* photosLine() const { return photosLine_; }
    QWidget* summaryCard() const { return summaryCard_; }
    // The numbers of the six summary tiles in order.
    QStringList summaryNumbers() const;
    std::vector<ZaruvEvAreaRows*> areaCards() const;
    QWidget* skippedCard() const { return skippedCard_; }
    QWidget* skippedHeader() const { return skippedHeader_; }
    StyledText* skippedTitle() const { return skippedTitle_; }
    // The open list of skipped ascents, else nullptr.
    ZaruvEvSkippedLines* skippedLines() const { return skippedLines_; }

    bool sending() const { return sending_; }
    bool busy() const;
    const std::optional<ZaruvEvImportJob>& job() const { return job_; }

    // Shows a job as if it had come from the watched document (the benchmark lays out a preview).
    void showJob(const std::optional<ZaruvEvImportJob>& job);

    // A request as the buttons and the Enter key make it: a preview, or the import when committing.
    QCoro::Task<> request(bool commit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void applyTexts();
    void refresh();
    void rebuildPreview();
    void refreshImportButton();
    void rebuildSkippedLines();
    void setSending(bool sending);
    void toggleSkipped();
    void copyOwnershipCode();

    QLineEdit* field_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    StyledText* intro_ = nullptr;
    StyledText* fieldLabel_ = nullptr;
    VrexSoftButton* previewButton_ = nullptr;
    QWidget* progressCard_ = nullptr;
    StyledText* progressText_ = nullptr;
    ZaruvEvProgressBar* progressBar_ = nullptr;
    StyledText* phaseLine_ = nullptr;
    QWidget* errorCard_ = nullptr;
    StyledText* errorText_ = nullptr;
    VrexSoftButton* copyCodeButton_ = nullptr;
    QWidget* doneCard_ = nullptr;
    StyledText* doneLine_ = nullptr;
    StyledText* photosLine_ = nullptr;
    QWidget* summaryCard_ = nullptr;
    std::vector<StyledText*> tileNumbers_;
    std::vector<StyledText*> tileLabels_;
    QWidget* importSlot_ = nullptr;
    VrexSoftButton* importButton_ = nullptr;
    std::int64_t importButtonCount_ = -1;
    bool textsApplied_ = false;
    QWidget* areaList_ = nullptr;
    QVBoxLayout* areaLayout_ = nullptr;
    QWidget* skippedCard_ = nullptr;
    QWidget* skippedHeader_ = nullptr;
    StyledText* skippedTitle_ = nullptr;
    QWidget* skippedInfoSlot_ = nullptr;
    IconView* skippedArrow_ = nullptr;
    QVBoxLayout* skippedLayout_ = nullptr;
    ZaruvEvSkippedLines* skippedLines_ = nullptr;

    std::optional<ZaruvEvImportJob> job_;
    // The items the area cards and the skipped list were made from.
    std::optional<std::vector<ZaruvEvItem>> shownItems_;
    bool prefilled_ = false;
    bool sending_ = false;
    bool skippedExpanded_ = false;
};

QWidget* zaruvEvImportScreen();
QWidget* makeZaruvEvImportScreen(const router::RouteState& state);

}  // namespace vrex
