/*
 * Runs the import page: it sends a preview or import request for the typed link and shows the job
 * that the backend reports back. build() makes the widgets once; after that refresh() derives
 * visibility, texts and enabled states from job_ and sending_. New jobs arrive through the
 * provider watch into showJob(), while request() brackets its write with setSending(), and both
 * end in refresh(). The expensive part, the area cards and skipped lines, is remade only when the
 * items differ from shownItems_ or the language changes. Nothing is shown before applyTexts() has
 * run once, and request() must expect the page to be gone when its write returns.
 */
#include "features/zaruvev_import/presentation/ZaruvEvImportScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/network/WriteSoon.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/zaruvev_import/data/ZaruvEvImportRepository.h"
#include "features/zaruvev_import/presentation/ZaruvEvImportCards.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/RouteState.h"
#include "platform/zaruvev/ZaruvEvSite.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// A card of the page: the surface with the kit's radius and border, padded. The page's cards
// carry no shadow: a preview card may be thousands of pixels high, and a shadow is an image of it.
VrexCard* zaruvEvCard(QWidget* content, QWidget* parent)
{
    namespace m = zaruvEvScreenMetrics;
    VrexCardOptions options;
    options.padding = QMargins(m::cardPadding, m::cardPadding, m::cardPadding, m::cardPadding);
    options.shadow = false;
    return new VrexCard(content, options, parent);
}

// An icon beside a text, the text taking the rest of the row.
QWidget* zaruvEvIconRow(QWidget* icon, QWidget* text, QWidget* parent)
{
    namespace m = zaruvEvScreenMetrics;
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m::cardIconGap);
    // Both widgets move under the row, so they are deleted with it.
    icon->setParent(row);
    text->setParent(row);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

// Removes and deletes everything a layout holds.
void zaruvEvClearLayout(QLayout* layout)
{
    // takeAt() hands over the layout item but not the widget in it, so both have to be deleted.
    // The widgets go at once and not through deleteLater(), so a caller can add new ones straight
    // away without the old ones still being children.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        delete item;
    }
}

}  // namespace

ZaruvEvImportScreen::ZaruvEvImportScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZaruvEvImportScreen"));
    // Has to come before the watches, whose callbacks use the widgets and layouts made here.
    build();
    watchL10n(this, [this](const l10n::AppLocalizations&) { applyTexts(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
    providers::watch(this, zaruvEvImportProvider,
                     [this](const providers::AsyncValue<std::optional<ZaruvEvImportJob>>& value) {
                         // Loading, failing or without a document, the page is that of a user without a job.
                         const std::optional<ZaruvEvImportJob>* job = value.hasError() ? nullptr : value.valueOrNull();
                         // There are two levels of absence: no pointer when there is no usable
                         // value, and an empty optional when the value says there is no job. Both
                         // end up as nullopt.
                         showJob(job ? *job : std::nullopt);
                     });
    // Does nothing until applyTexts() has set textsApplied_; applyTexts() ends in a refresh of its
    // own.
    refresh();
}

ZaruvEvImportScreen::~ZaruvEvImportScreen() = default;

// Makes the page's fixed widgets, in the order they stand in the column. Texts are left empty for
// applyTexts() and refresh(), and the job cards get their visibility from refresh(). The area
// cards, the info dot and the skipped lines aren't made here, just the layouts that later receive
// them.
void ZaruvEvImportScreen::build()
{
    namespace m = zaruvEvScreenMetrics;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* barTitle = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    barTitle->setMaxLines(1);
    // applyTexts() looks the title up by this name, as no member points to it; the two strings
    // must stay the same.
    barTitle->setObjectName(QStringLiteral("zaruvEvTitle"));
    FrostedAppBar::Options bar;
    bar.titleWidget = barTitle;
    layout->addWidget(new FrostedAppBar(bar, this));

    auto* scroll = new PlainScrollArea(this);
    scroll->setObjectName(QStringLiteral("zaruvEvScroll"));
    layout->addWidget(scroll, 1);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("zaruvEvColumn"));
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, m::top, 0, m::bottom);
    columnLayout_->setSpacing(m::sectionGap);

    intro_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::introSize, .weight = 400, .lineHeight = m::introLineHeight, .color = t.colors.textSecondary};
    }, column_);
    intro_->setObjectName(QStringLiteral("zaruvEvIntro"));
    columnLayout_->addWidget(intro_);

    // The link field under its label.
    auto* fieldGroup = new QWidget(column_);
    auto* fieldColumn = new QVBoxLayout(fieldGroup);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(m::labelGap);
    fieldLabel_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::labelSize, .weight = 600, .color = t.colors.textPrimary};
    }, fieldGroup);
    fieldColumn->addWidget(fieldLabel_);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("zaruvEvLinkField"));
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("https://\u2026/user/show/12345"));
    // These hints shape the on-screen keyboard and don't validate the input. Whether the text is a
    // usable link is decided in request().
    field_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    auto* box = new InputFieldBox(field_, fieldGroup);
    box->setFixedHeight(m::fieldHeight);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 0, 14, 0);
    boxRow->setSpacing(10);
    boxRow->addWidget(new IconView(glyphIcon(Glyph::link), m::fieldIconSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; }, box));
    boxRow->addWidget(field_, 1);
    fieldColumn->addWidget(box);
    columnLayout_->addWidget(fieldGroup);
    // Return does the same as the preview button. A signal handler can't await, so the task is run
    // unawaited. The field is disabled while busy, and request() tests busy() again for itself.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (!busy()) runUnawaited(request(false));
    });

    // Labelled in applyTexts, in the page's language.
    VrexSoftButtonOptions previewOptions;
    previewOptions.colour = QColor(brand::blue);
    previewOptions.minHeight = m::buttonHeight;
    // The flag tells the two requests apart: false asks for a preview, true for the import itself.
    previewButton_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { co_await request(false); },
                                        glyphIcon(Glyph::search), previewOptions, column_);
    previewButton_->setObjectName(QStringLiteral("zaruvEvPreviewButton"));
    columnLayout_->addWidget(previewButton_);

    // The progress card: its text, the bar and the phase line.
    auto* progress = new QWidget;
    auto* progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(m::barGap);
    progressText_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::cardTextSize, .weight = 500, .color = t.colors.textPrimary};
    }, progress);
    progressText_->setObjectName(QStringLiteral("zaruvEvProgressText"));
    progressBar_ = new ZaruvEvProgressBar(progress);
    progressBar_->setObjectName(QStringLiteral("zaruvEvProgressBar"));
    phaseLine_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::phaseSize, .weight = 400, .color = t.colors.textSecondary};
    }, progress);
    phaseLine_->setObjectName(QStringLiteral("zaruvEvPhase"));
    progressColumn->addWidget(progressText_);
    progressColumn->addWidget(progressBar_);
    progressColumn->addWidget(phaseLine_);
    progressCard_ = zaruvEvCard(progress, column_);
    progressCard_->setObjectName(QStringLiteral("zaruvEvProgressCard"));
    columnLayout_->addWidget(progressCard_);

    // The error card.
    errorText_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::cardTextSize, .weight = 500, .color = t.colors.textPrimary};
    });
    errorText_->setObjectName(QStringLiteral("zaruvEvErrorText"));
    auto* errorIcon = new IconView(glyphIcon(Glyph::errorOutline), m::cardIconSize,
                                   [](const AppTheme&) { return QColor(brand::errorRed); });
    auto* errorColumn = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorColumn);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->setSpacing(m::barGap);
    errorLayout->addWidget(zaruvEvIconRow(errorIcon, errorText_, errorColumn));
    // The ownership code is typed into another site: one click puts it on the clipboard.
    VrexSoftButtonOptions copyOptions;
    copyOptions.fullWidth = false;
    copyOptions.minHeight = m::copyCodeHeight;
    // Copying is synchronous; the co_return makes the lambda a coroutine, as the button expects a
    // task.
    copyCodeButton_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> {
        copyOwnershipCode();
        co_return;
    }, glyphIcon(Glyph::contentCopy), copyOptions, errorColumn);
    copyCodeButton_->setObjectName(QStringLiteral("zaruvEvCopyCodeButton"));
    copyCodeButton_->setVisible(false);
    errorLayout->addWidget(copyCodeButton_, 0, Qt::AlignLeft);
    errorCard_ = zaruvEvCard(errorColumn, column_);
    errorCard_->setObjectName(QStringLiteral("zaruvEvErrorCard"));
    columnLayout_->addWidget(errorCard_);

    // The done card: the counts and, when photos came along, their line.
    auto* doneTexts = new QWidget;
    auto* doneColumn = new QVBoxLayout(doneTexts);
    doneColumn->setContentsMargins(0, 0, 0, 0);
    doneColumn->setSpacing(4);
    doneLine_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::cardTextSize, .weight = 600, .color = t.colors.textPrimary};
    }, doneTexts);
    doneLine_->setObjectName(QStringLiteral("zaruvEvDoneLine"));
    photosLine_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::cardTextSize, .weight = 400, .color = t.colors.textSecondary};
    }, doneTexts);
    photosLine_->setObjectName(QStringLiteral("zaruvEvPhotosLine"));
    doneColumn->addWidget(doneLine_);
    doneColumn->addWidget(photosLine_);
    auto* doneIcon = new IconView(glyphIcon(Glyph::checkCircle), m::cardIconSize,
                                  [](const AppTheme&) { return QColor(OutdoorColors::green); });
    doneCard_ = zaruvEvCard(zaruvEvIconRow(doneIcon, doneTexts, nullptr), column_);
    doneCard_->setObjectName(QStringLiteral("zaruvEvDoneCard"));
    columnLayout_->addWidget(doneCard_);

    // The summary: six tiles of a number over its label.
    std::vector<QWidget*> tiles;
    // Number and label of a tile share an index in tileNumbers_ and tileLabels_. The lists in
    // applyTexts() and refresh() are read by the same index, so adding, removing or reordering a
    // tile means changing all three places together.
    for (int i = 0; i < 6; ++i) {
        auto* tile = new QWidget;
        tile->setFixedWidth(m::tileWidth);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(2);
        auto* number = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = m::tileNumberSize, .weight = 800, .color = t.colors.textPrimary};
        }, tile);
        auto* label = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = m::tileLabelSize, .weight = 400, .color = t.colors.textSecondary};
        }, tile);
        number->setObjectName(QStringLiteral("zaruvEvTileNumber"));
        label->setObjectName(QStringLiteral("zaruvEvTileLabel"));
        number->setMaxLines(1);
        tileColumn->addWidget(number);
        tileColumn->addWidget(label);
        tileNumbers_.push_back(number);
        tileLabels_.push_back(label);
        tiles.push_back(tile);
    }
    summaryCard_ = zaruvEvCard(new WrapRow(tiles, m::tileSpacing, m::tileRunSpacing), column_);
    summaryCard_->setObjectName(QStringLiteral("zaruvEvSummaryCard"));
    columnLayout_->addWidget(summaryCard_);

    // The slot, not the button, is shown and hidden, and importButton() reads from it whether an
    // import is on offer.
    importSlot_ = new QWidget(column_);
    auto* importLayout = new QVBoxLayout(importSlot_);
    importLayout->setContentsMargins(0, 0, 0, 0);
    VrexSoftButtonOptions importOptions;
    importOptions.colour = QColor(OutdoorColors::green);
    importOptions.filled = true;
    importOptions.minHeight = m::buttonHeight;
    importButton_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { co_await request(true); },
                                       glyphIcon(Glyph::check), importOptions, importSlot_);
    importButton_->setObjectName(QStringLiteral("zaruvEvImportButton"));
    importLayout->addWidget(importButton_);
    columnLayout_->addWidget(importSlot_);

    areaList_ = new QWidget(column_);
    areaList_->setObjectName(QStringLiteral("zaruvEvAreas"));
    areaLayout_ = new QVBoxLayout(areaList_);
    areaLayout_->setContentsMargins(0, 0, 0, 0);
    areaLayout_->setSpacing(m::cardGap);
    columnLayout_->addWidget(areaList_);

    // The skipped card: a header that opens and closes the list, and the list while open.
    auto* skipped = new QWidget;
    skippedLayout_ = new QVBoxLayout(skipped);
    skippedLayout_->setContentsMargins(0, 0, 0, 0);
    skippedLayout_->setSpacing(m::skippedLinesGap);
    auto* headerRow = new QWidget;
    auto* headerLayout = new QHBoxLayout(headerRow);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(new ZaruvEvPaintedIcon(&paintZaruvEvMinusCircle,
                                                   [](const AppTheme& t) { return t.colors.textSecondary; },
                                                   m::skippedIconSize, headerRow));
    skippedTitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::skippedTitleSize, .weight = 600, .color = t.colors.textPrimary};
    }, headerRow);
    skippedTitle_->setObjectName(QStringLiteral("zaruvEvSkippedTitle"));
    headerLayout->addWidget(skippedTitle_, 0, Qt::AlignVCenter);
    // Keeps the place of the info dot between title and arrow, since rebuildPreview() replaces the
    // dot each time.
    skippedInfoSlot_ = new QWidget(headerRow);
    auto* infoLayout = new QHBoxLayout(skippedInfoSlot_);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(skippedInfoSlot_);
    headerLayout->addStretch(1);
    skippedArrow_ = new IconView(glyphIcon(Glyph::expandMore), m::skippedIconSize,
                                 [](const AppTheme& t) { return t.colors.textSecondary; }, headerRow);
    headerLayout->addWidget(skippedArrow_);
    // The whole header row is the switch, not just its arrow.
    skippedHeader_ = new KeyTapDetector(headerRow, [this] { toggleSkipped(); }, skipped);
    skippedHeader_->setObjectName(QStringLiteral("zaruvEvSkippedHeader"));
    skippedLayout_->addWidget(skippedHeader_);
    skippedCard_ = zaruvEvCard(skipped, column_);
    skippedCard_->setObjectName(QStringLiteral("zaruvEvSkippedCard"));
    columnLayout_->addWidget(skippedCard_);
    // Takes up spare height, so a short page keeps its sections together at the top.
    columnLayout_->addStretch(1);

    scroll->setWidget(column_);
    // The content column: centred, at most 760 wide.
    Adaptive::watchViewWidth(this, [this](double width) {
        // setContentsMargins() replaces all four margins, so top and bottom have to be given again
        // with the new sides.
        const int side = static_cast<int>(contentSidePaddingFor(width, m::maxContentWidth));
        columnLayout_->setContentsMargins(side, m::top, side, m::bottom);
    });
}

// Sets the fixed texts in the current language, then drops what refresh() remembers about earlier
// texts, so that the parts built from the job are made again too.
void ZaruvEvImportScreen::applyTexts()
{
    namespace m = zaruvEvScreenMetrics;
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    if (auto* title = findChild<StyledText*>(QStringLiteral("zaruvEvTitle"))) title->setText(l->csImportTitle());
    intro_->setText(l->csImportIntro());
    fieldLabel_->setText(l->csImportUrlLabel());
    field_->setAccessibleName(l->csImportUrlLabel());
    previewButton_->setLabel(l->csImportPreviewButton());
    copyCodeButton_->setLabel(l->commonCopyShort());
    // Opens the gate in refresh(), which must not run before the page has its texts.
    textsApplied_ = true;

    const std::vector<QString> labels{l->csImportSummaryBoulders(), l->csImportSummaryMatched(),
                                      l->csImportSummaryCreated(),  l->csImportSummaryAreas(),
                                      l->csImportSummaryNotes(),    l->csImportSummarySkipped()};
    // The list above must hold at least as many labels as there are tiles, in the order of the
    // numbers in refresh().
    for (std::size_t i = 0; i < tileLabels_.size(); ++i) tileLabels_[i]->setText(labels[i]);

    // Everything else that carries texts is made again from the job.
    shownItems_.reset();
    // The button is offered for counts above 0 alone, so -1 matches none of them and the next
    // offer sets the label again.
    importButtonCount_ = -1;
    refresh();
}

bool ZaruvEvImportScreen::busy() const
{
    // sending_ covers the time from the click until the write returns, the job's state the time
    // the backend takes. The first is needed because the job doesn't show the new request until
    // the backend's document says so.
    return sending_ || (job_ && job_->working());
}

VrexSoftButton* ZaruvEvImportScreen::importButton() const
{
    // isHidden() tells whether the slot itself was hidden, so the answer is right even while the
    // page as a whole isn't on screen; isVisible() would be false then.
    return importSlot_->isHidden() ? nullptr : importButton_;
}

void ZaruvEvImportScreen::showJob(const std::optional<ZaruvEvImportJob>& job)
{
    job_ = job;
    // The stored link fills the field once; what the user types afterwards is theirs.
    if (job_ && !prefilled_ && !job_->url.isEmpty()) {
        // Set even when the field already has text: a link typed before the job arrived is kept,
        // and later jobs don't put the stored link back after the user clears the field.
        prefilled_ = true;
        if (field_->text().isEmpty()) field_->setText(job_->url);
    }
    refresh();
}

// Brings the page in line with job_ and sending_. It can be called at any time and as often as
// wanted, because it sets states from scratch and remembers just what is costly to remake.
void ZaruvEvImportScreen::refresh()
{
    if (!textsApplied_) return;
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    // working is narrower than isBusy: while a request is still being sent the inputs are locked,
    // but there is no backend progress to show yet.
    const bool working = job_ && job_->working();
    const bool isBusy = busy();
    const bool hasItems = job_ && !job_->items.empty();
    field_->setEnabled(!isBusy);
    previewButton_->setEnabled(!isBusy);

    progressCard_->setVisible(working);
    if (working) {
        progressText_->setText(zaruvEvWorkingText(*l, *job_));
        // An absent fraction makes the bar show its running segment.
        progressBar_->setValue(zaruvEvProgressFraction(*job_));
        const std::optional<QString> phase = zaruvEvPhaseText(*l, *job_);
        phaseLine_->setText(phase.value_or(QString()));
        phaseLine_->setVisible(phase.has_value());
    }

    const bool failed = job_ && job_->status == QLatin1String("error");
    errorCard_->setVisible(failed);
    if (failed) errorText_->setText(zaruvEvErrorText(*l, *job_));
    // The test of failed comes first and guarantees that there is a job to dereference.
    copyCodeButton_->setVisible(failed && zaruvEvOwnershipCode(*job_).has_value());

    const bool done = job_ && job_->status == QLatin1String("done");
    doneCard_->setVisible(done);
    if (done) {
        // Each count in its own plural form.
        doneLine_->setText(l->csImportDone(l->csImportDoneAscents(job_->resultCount(QStringLiteral("sends"))),
                                           l->csImportDoneRoutes(job_->resultCount(QStringLiteral("routesCreated"))),
                                           l->csImportDoneNotes(job_->resultCount(QStringLiteral("notes")))));
        // A missing count reads as 0, so a result without photos simply has no such line.
        const std::int64_t photos = job_->resultCount(QStringLiteral("photos"));
        photosLine_->setVisible(photos > 0);
        if (photos > 0) photosLine_->setText(l->csImportPhotos(photos));
    }

    // Depends on the items and not on the status, so the numbers stay in view during and after the
    // import as long as the job still carries its items.
    summaryCard_->setVisible(hasItems);
    if (hasItems) {
        const auto count = [this](const char* key) { return QString::number(job_->summaryCount(QLatin1String(key))); };
        // Must follow the order of the labels in applyTexts(). The first number is counted from
        // the items, the others come from the job's summary, where an absent key shows as 0. Two
        // new areas with five new sectors read "2 / 5".
        const std::vector<QString> numbers{QString::number(job_->importable()), count("match"), count("create"),
                                           count("newAreas") + QStringLiteral(" / ") + count("newSectors"),
                                           count("notes"), count("skip")};
        for (std::size_t i = 0; i < tileNumbers_.size(); ++i) tileNumbers_[i]->setText(numbers[i]);
    }

    refreshImportButton();
    importButton_->setEnabled(!isBusy);

    // items below is a reference to one of two vectors, so this empty one has to live until the
    // end of the function.
    const std::vector<ZaruvEvItem> noItems;
    const std::vector<ZaruvEvItem>& items = hasItems ? job_->items : noItems;
    // Jobs that differ in progress alone carry equal items, and comparing them is far cheaper than
    // remaking the cards. An empty shownItems_ means that nothing valid has been built yet, which
    // is not the same as an empty list.
    if (!shownItems_ || *shownItems_ != items) {
        // Stored before the rebuild, because rebuildPreview() and rebuildSkippedLines() read the
        // items from here.
        shownItems_ = items;
        rebuildPreview();
    }
}

void ZaruvEvImportScreen::refreshImportButton()
{
    // An import can be started from a finished preview with something to bring over. In other
    // states, such as an error or a finished import, the slot is hidden.
    const bool offered = job_ && job_->status == QLatin1String("preview") && job_->importable() > 0;
    importSlot_->setVisible(offered);
    if (!offered) return;
    const std::int64_t count = job_->importable();
    // The label depends on the count alone, so it is left as it is while the count stays the same,
    // even if the button was hidden in between.
    if (count == importButtonCount_) return;
    importButtonCount_ = count;
    importButton_->setLabel(l10nOf(this)->csImportCommitButton(count));
}

void ZaruvEvImportScreen::rebuildPreview()
{
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    // shownItems_ must be set by the caller; refresh() does so right before the call.
    const std::vector<ZaruvEvItem>& items = *shownItems_;
    // Laid out once at the end, not once per card.
    areaList_->setUpdatesEnabled(false);
    zaruvEvClearLayout(areaLayout_);
    const ZaruvEvCardTexts texts{.newTag = l->csImportTagNew(), .sentTag = l->csImportTagSent()};
    for (ZaruvEvAreaGroup& group : zaruvEvAreaGroups(items)) {
        // The groups belong to the temporary list of this loop, so each can be moved into its
        // widget without copying its items.
        auto* rows = new ZaruvEvAreaRows(std::move(group), texts);
        rows->setObjectName(QStringLiteral("zaruvEvAreaRows"));
        areaLayout_->addWidget(zaruvEvCard(rows, areaList_));
    }
    // An empty list is hidden so that it doesn't take a section gap in the column.
    areaList_->setVisible(areaLayout_->count() > 0);
    areaList_->setUpdatesEnabled(true);

    // Counted from the items and not taken from the summary, so the title agrees with the number
    // of lines the open list shows.
    const std::int64_t skippedCount =
        std::count_if(items.begin(), items.end(), [](const ZaruvEvItem& item) { return item.skipped(); });
    skippedCard_->setVisible(skippedCount > 0);
    skippedTitle_->setText(l->csImportSkippedTitle(skippedCount));
    zaruvEvClearLayout(skippedInfoSlot_->layout());
    // The dot receives its texts through its constructor, so a new count or language means a new
    // dot.
    skippedInfoSlot_->layout()->addWidget(
        new InfoDot(l->csImportSkippedInfo(), l->csImportSkippedTitle(skippedCount), skippedInfoSlot_));
    // Comes last because the open list is built from the same items; whether it is open is kept in
    // skippedExpanded_ and survives the rebuild.
    rebuildSkippedLines();
}

void ZaruvEvImportScreen::rebuildSkippedLines()
{
    // Deleting a widget also takes it out of its layout, and deleting null does nothing. The
    // pointer is cleared since the return below may leave the page without a list.
    delete skippedLines_;
    skippedLines_ = nullptr;
    skippedArrow_->setIcon(glyphIcon(skippedExpanded_ ? Glyph::expandLess : Glyph::expandMore));
    // The list is made only while open.
    if (!skippedExpanded_ || !shownItems_) return;
    const QString missing = l10nOf(this)->csImportSkipMissing();
    std::vector<QString> lines;
    for (const ZaruvEvItem& item : *shownItems_) {
        // Keeps the order of the items, so the lines appear in the order the job lists them.
        if (item.skipped()) lines.push_back(zaruvEvSkippedLine(item, missing));
    }
    skippedLines_ = new ZaruvEvSkippedLines(std::move(lines));
    skippedLines_->setObjectName(QStringLiteral("zaruvEvSkippedLines"));
    skippedLayout_->addWidget(skippedLines_);
}

void ZaruvEvImportScreen::toggleSkipped()
{
    skippedExpanded_ = !skippedExpanded_;
    // Closing deletes the list and opening builds it anew, so a closed list costs neither widget
    // nor texts.
    rebuildSkippedLines();
}

void ZaruvEvImportScreen::setSending(bool sending)
{
    // The refresh makes the change visible at once: the field and both request buttons follow
    // busy().
    sending_ = sending;
    refresh();
}

// Checks, then writes, then reports. Being busy or having no signed-in user ends it silently,
// while an unusable link ends it with a note; in these cases nothing is written. Success shows no
// note here, as the answer comes through the job that the constructor watches.
QCoro::Task<> ZaruvEvImportScreen::request(bool commit)
{
    if (busy()) co_return;
    // The page can be closed while the write is under way. The coroutine lives on, so it needs a
    // pointer that turns null with the page.
    const QPointer<ZaruvEvImportScreen> self(this);
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user || user->uid.isEmpty()) co_return;
    const QString text = field_->text();
    // Tested before sending_ is set, so a bad link leaves the field enabled and ready to be
    // corrected.
    if (!zaruvev::zaruvEvProfileId(text)) {
        router::showNote(vrexNote(l10nOf(this)->csImportErrBadUrl(), {.error = true}));
        co_return;
    }
    // Clears a focus that lies inside this page and leaves others alone. It is done before
    // setSending() disables the field, because Qt passes the focus of a disabled widget on to the
    // next one.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    // Held as a local of the coroutine, so the repository outlives the page if that is closed
    // during the write.
    const std::shared_ptr<ZaruvEvImportRepository> repository = providers::read(this, zaruvEvImportRepositoryProvider);
    setSending(true);
    // The exception is kept for later so that success and failure both pass the test of self
    // before the page is touched.
    std::exception_ptr failure;
    try {
        QCoro::Task<> write = repository->request(user->uid, text, commit);
        QCoro::Task<bool> waiting = writeSoon(std::move(write));
        co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on members may be used again, but not before this test. If the page is gone, a
    // failure isn't shown either.
    if (!self) co_return;
    if (failure) router::showNote(vrexNote(userErrorText(self.data(), failure), {.error = true}));
    // Reached after success and failure alike, otherwise the page would stay locked. If the job is
    // already being worked on by then, busy() remains true through the job.
    self->setSending(false);
}

void ZaruvEvImportScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).background);
}

QStringList ZaruvEvImportScreen::summaryNumbers() const
{
    QStringList numbers;
    // Gives the texts as they stand in the tiles: they are empty until a job with items has come,
    // and keep the last numbers while the summary card is hidden.
    for (const StyledText* number : tileNumbers_) numbers.append(number->text());
    return numbers;
}

std::vector<ZaruvEvAreaRows*> ZaruvEvImportScreen::areaCards() const
{
    std::vector<ZaruvEvAreaRows*> cards;
    for (int i = 0; i < areaLayout_->count(); ++i) {
        if (QWidget* card = areaLayout_->itemAt(i)->widget()) {
            // The layout holds the surrounding cards, so the rows have to be looked up inside each
            // one. The result follows the order on the page.
            if (auto* rows = card->findChild<ZaruvEvAreaRows*>()) cards.push_back(rows);
        }
    }
    return cards;
}

QWidget* zaruvEvImportScreen()
{
    // The page is made without a parent, so the caller has to take ownership of it.
    return new ZaruvEvImportScreen;
}

QWidget* makeZaruvEvImportScreen(const router::RouteState&)
{
    // The page needs nothing from the route; its link comes from the job or from the user.
    return new ZaruvEvImportScreen;
}

void ZaruvEvImportScreen::copyOwnershipCode()
{
    // The code is read from the job at the time of the click, and the job may have changed since
    // the button was shown. Without a code the clipboard and the notes are left untouched.
    const std::optional<QString> code = job_ ? zaruvEvOwnershipCode(*job_) : std::nullopt;
    if (!code) return;
    QGuiApplication::clipboard()->setText(*code, QClipboard::Clipboard);
    router::hideCurrentNote();
    router::showNote(vrexNote(l10nOf(this)->commonCopiedShort()));
}

}  // namespace vrex
