/*
 * Lets the user choose one wall in a bottom sheet, with two ready-made forms that differ only in
 * their CompWallPickerOptions. Each form fills the options and awaits showCompWallPickerSheet,
 * which opens the modal and builds the sheet from them. The sheet keeps the current walls and the
 * current query, and a change to either runs showMatching, which filters and rebuilds the rows. A
 * tapped row pops the navigator with its wall, and that value comes back through the awaited tasks
 * to the caller, or nothing if the sheet was closed without a choice.
 */
#include "features/competitions/presentation/wizard/CompWallPickerSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/images/ImageView.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace wpm = compWallPickerMetrics;

std::vector<WallEntity> compWallsMatching(const std::vector<WallEntity>& walls, const QString& query)
{
    const QString needle = query.toLower();
    std::vector<WallEntity> out;
    for (const WallEntity& wall : walls) {
        // The query "CAV" becomes "cav" and matches "The Cave". An empty query is contained in
        // every name, so it returns all the walls.
        if (wall.name.toLower().contains(needle)) out.push_back(wall);
    }
    return out;
}

CompWallAvatarPlaceholder::CompWallAvatarPlaceholder(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name))
{
    setFixedSize(wpm::avatarSize, wpm::avatarSize);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QString CompWallAvatarPlaceholder::letter() const
{
    // Trimmed first, so "  north" gives "N" and a name of blanks gives "?" rather than an empty
    // tile.
    const QString trimmed = name_.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

void CompWallAvatarPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::blue, wpm::avatarTint));
    painter.drawRoundedRect(QRectF(rect()), wpm::avatarRadius, wpm::avatarRadius);
    const TextStyle style{.size = wpm::avatarLetterSize, .weight = 700, .color = colorsOf(this).accent};
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(rect(), Qt::AlignCenter, letter());
}

CompWallRow::CompWallRow(const WallEntity& wall, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), wallId_(wall.id)
{
    setObjectName(QStringLiteral("compWallRow"));
    setProperty("wallId", wall.id);
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(wpm::rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(wpm::rowSide, 8, wpm::rowSide, 8);
    row->setSpacing(wpm::rowGap);
    // The image callbacks can run after this constructor, when the referenced wall may be gone, so
    // they capture this copy of the name.
    const QString name = wall.name;
    QWidget* avatar = nullptr;
    // A blank URL is treated like a missing one and goes straight to the initial tile. With a real
    // URL the same tile stands in while the picture loads and when it fails, so the row keeps its
    // look and size.
    if (wall.imageUrl && !wall.imageUrl->trimmed().isEmpty()) {
        avatar = new ImageView(cachedImageProvider(*wall.imageUrl),
                               {.fit = BoxFit::cover, .width = wpm::avatarSize, .height = wpm::avatarSize,
                                .placeholder = [name] { return new CompWallAvatarPlaceholder(name); },
                                .error = [name](std::exception_ptr) { return new CompWallAvatarPlaceholder(name); },
                                .cornerRadius = wpm::avatarRadius},
                               this);
        avatar->setFixedSize(wpm::avatarSize, wpm::avatarSize);
    } else {
        avatar = new CompWallAvatarPlaceholder(name, this);
    }
    // Clicks on the picture have to reach the row, which handles the tap.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = new StyledText(censorFor(this, wall.name), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textPrimary); }, this);
    name_->setMaxLines(1);
    texts->addWidget(name_);
    // A missing or blank place adds no second line, so the name stands alone in the row.
    if (wall.location && !wall.location->trimmed().isEmpty()) {
        auto* place = new StyledText(*wall.location, [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); }, this);
        place->setMaxLines(1);
        texts->addWidget(place);
    }
    // The texts take all the spare width, which pushes the chevron to the right edge.
    row->addLayout(texts, 1);
    row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), wpm::chevronSize, [](const AppTheme& t) { return t.colors.textMuted; }, this),
                   0, Qt::AlignVCenter);
    setAccessibleName(wall.name);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompWallRow::paintEvent(QPaintEvent* event)
{
    // A pressed row is usually hovered too, so the stronger 8 % wash is chosen over the 4 % one.
    if (isHovered() || isPressed()) {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(colorsOf(this).textPrimary, isPressed() ? 0.08 : 0.04));
    }
    KeyTapDetector::paintEvent(event);
}

// Used by both the sheet's constructor and showCompWallPickerSheet, so the frame and the modal
// around it work with the same height share.
BottomSheetStyle CompWallPickerSheet::style(double heightShare)
{
    BottomSheetStyle style;
    style.maxHeightShare = heightShare;
    return style;
}

// The base class is initialised first and reads heightShare before options is moved from; after
// that the body must use options_ only.
CompWallPickerSheet::CompWallPickerSheet(CompWallPickerOptions options, QWidget* parent)
    : BottomSheetFrame(style(options.heightShare), parent), options_(std::move(options))
{
    setObjectName(options_.objectName);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(8);
    // Without a title function title_ stays null, which the language callback below checks. The
    // texts start empty and are filled by that callback.
    if (options_.title) {
        title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withColor(t.colors.textPrimary); }, body);
        title_->setObjectName(options_.titleName);
        auto* titleRow = new QHBoxLayout;
        titleRow->setContentsMargins(wpm::titleSide, 0, wpm::titleSide, wpm::titleBottom);
        titleRow->addWidget(title_);
        column->addLayout(titleRow);
    }
    search_ = new VrexSearchField(QString(), body);
    search_->setObjectName(options_.searchName);
    search_->setOnChanged([this](const QString& query) {
        // The query is kept so that walls arriving later are filtered by what is already typed.
        query_ = query;
        showMatching();
    });
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(wpm::fieldSide, 0, wpm::fieldSide, 0);
    fieldRow->addWidget(search_);
    column->addLayout(fieldRow);
    // The rows get a layout of their own between the field and the empty text, so showMatching can
    // rebuild them without touching the rest.
    list_ = new QVBoxLayout;
    list_->setSpacing(0);
    column->addLayout(list_);
    empty_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, body);
    empty_->setObjectName(options_.emptyName);
    empty_->setAlignment(Qt::AlignHCenter);
    column->addSpacing(wpm::emptyTop);
    column->addWidget(empty_);
    // Takes up the spare height, so a short list stays at the top of the sheet.
    column->addStretch(1);
    setBody(body);
    // Whatever gives the sheet the focus gives it to the search.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(search_->input());
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        if (title_) title_->setText(options_.title(l));
        search_->setHint(l.compSearchWall());
        // A picker may leave emptyText unset, and calling an empty std::function would throw.
        empty_->setText(options_.emptyText ? options_.emptyText(l) : QString());
    });
    // Given walls are copied once and do not change while the sheet is open; otherwise the sheet
    // follows myWallsProvider.
    if (options_.walls) {
        walls_ = *options_.walls;
    } else {
        providers::watch(this, myWallsProvider, [this](const providers::AsyncValue<std::vector<WallEntity>>& walls) {
            const std::vector<WallEntity>* known = walls.valueOrNull();
            // Without a value the list is emptied rather than kept, so the rows go and the empty
            // text shows until walls arrive.
            walls_ = known ? *known : std::vector<WallEntity>();
            showMatching();
        });
    }
    // The branch with given walls has not filled the list yet. This has to come after list_ and
    // empty_ are made, as showMatching uses both.
    showMatching();
}

void CompWallPickerSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    search_->input()->setFocus(Qt::OtherFocusReason);
}

void CompWallPickerSheet::showMatching()
{
    // Qt layouts drop a widget when it is deleted, so list_ needs no cleaning of its own. Row
    // pointers taken from rows() are invalid after the next change of the query or the walls.
    for (CompWallRow* row : rows_) delete row;
    rows_.clear();
    for (const WallEntity& wall : compWallsMatching(walls_, query_)) {
        // The callback holds its own copy of the wall, as the filtered list is gone after this
        // loop and walls_ may be replaced before the tap. The row has no parent until addWidget
        // gives it one.
        auto* row = new CompWallRow(wall, [this, wall] { router::Navigator::of(this).pop(wall); });
        list_->addWidget(row);
        rows_.push_back(row);
    }
    // Hinges on the rows shown, so the text appears both when there are no walls and when the
    // query matches none.
    empty_->setVisible(rows_.empty());
}

QCoro::Task<std::optional<WallEntity>> showCompWallPickerSheet(CompWallPickerOptions options)
{
    router::SheetOptions sheet = BottomSheetFrame::sheetOptions(CompWallPickerSheet::style(options.heightShare));
    sheet.heightFactor = options.heightShare;
    // The options are moved into the builder, so heightShare has to be read before this line. The
    // builder then gives the sheet a copy.
    router::ModalBuilder builder = [options = std::move(options)]() -> QWidget* { return new CompWallPickerSheet(options); };
    auto shown = router::showBottomSheet<WallEntity>(std::move(builder), sheet);
    co_return co_await shown;
}

QCoro::Task<std::optional<CompWizardWall>> showCompWallPicker(std::vector<WallEntity> walls)
{
    CompWallPickerOptions options;
    options.heightShare = wpm::wizardHeightShare;
    // Setting walls, even to an empty list, keeps the sheet from watching the provider. The title
    // is left unset, so no title line is made.
    options.walls = std::move(walls);
    options.emptyText = [](const l10n::AppLocalizations& l) { return l.compNoWallsFound(); };
    options.objectName = QStringLiteral("compWallPicker");
    options.searchName = QStringLiteral("compWallSearch");
    options.emptyName = QStringLiteral("compWallsNone");
    auto shown = showCompWallPickerSheet(std::move(options));
    const std::optional<WallEntity> picked = co_await shown;
    // Closing without a choice is passed on as no wall; only a real choice is converted to the
    // wizard's own wall type.
    if (!picked) co_return std::nullopt;
    co_return CompWizardWall::of(*picked);
}

// Leaves walls unset, so the sheet follows the provider and its rows can change while it is open.
// The chosen WallEntity is returned as it is, without the wizard's conversion.
QCoro::Task<std::optional<WallEntity>> showMigrateWallPicker()
{
    CompWallPickerOptions options;
    options.heightShare = wpm::migrateHeightShare;
    options.title = [](const l10n::AppLocalizations& l) { return l.compPickTargetWall(); };
    options.emptyText = [](const l10n::AppLocalizations& l) { return l.compNoWalls(); };
    options.objectName = QStringLiteral("compMigrateWallPicker");
    options.titleName = QStringLiteral("compMigratePickerTitle");
    options.searchName = QStringLiteral("compMigrateWallSearch");
    options.emptyName = QStringLiteral("compMigrateNoWalls");
    auto shown = showCompWallPickerSheet(std::move(options));
    co_return co_await shown;
}

}  // namespace vrex
