#include "features/routes/presentation/create/CreateRouteScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldModuleChip.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "platform/providers/WidgetRef.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

CreateRouteScreen::CreateRouteScreen(QString wallId, std::optional<QString> sectorId, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), sectorId_(std::move(sectorId))
{
    namespace m = createRouteScreenMetrics;
    setObjectName(QStringLiteral("createRouteScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // 1. The app bar: the title, the hold module's download chip.
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("createRouteTitle"));
    title_->setMaxLines(1);
    holdModuleChip_ = new HoldModuleChip;
    holdModuleChip_->setObjectName(QStringLiteral("createRouteHoldModule"));
    appBar_ = new FrostedAppBar({.titleWidget = title_, .actions = {holdModuleChip_}}, this);
    outer->addWidget(appBar_);

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("createRouteScroll"));
    outer->addWidget(scroll_, 1);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("createRouteBody"));
    body->setAutoFillBackground(false);
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, m::paddingTop, 0, m::paddingBottom);
    column_->setSpacing(m::sectionGap);
    scroll_->setWidget(body);

    // 12. Whether the route starts hidden; a hidden wall decides for it.
    hideTile_ = new HideOnCreateTile(hideChoice_, [this](bool hidden) { hideChoice_ = hidden; }, false, body);
    hideTile_->setObjectName(QStringLiteral("createRouteHide"));
    column_->addWidget(hideTile_);

    // 13. Save, 14. the error line.
    column_->addSpacing(m::saveGap - m::sectionGap);
    saveButton_ = new GradientButton(QString(), [this] {
        runUnawaited([](QPointer<CreateRouteScreen> self) -> QCoro::Task<> { co_await saveIn(self, true); }(
            QPointer<CreateRouteScreen>(this)));
    },
                                     {.icon = glyphIcon(Glyph::check)}, body);
    saveButton_->setObjectName(QStringLiteral("createRouteSave"));
    column_->addWidget(saveButton_);
    errorLine_ = new StyledText(QString(), TextStyle{.size = m::errorTextSize, .weight = m::errorTextWeight,
                                                     .color = brand::errorRed},
                                body);
    errorLine_->setObjectName(QStringLiteral("createRouteError"));
    errorLine_->hide();
    column_->addSpacing(m::errorGap - m::sectionGap);
    column_->addWidget(errorLine_);
    column_->addStretch(1);

    Adaptive::watchViewWidth(this, [this](double width) {
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width, createRouteScreenMetrics::maxContentWidth)));
        column_->setContentsMargins(side, createRouteScreenMetrics::paddingTop, side, createRouteScreenMetrics::paddingBottom);
    });
    watchTheme(this, [this](const AppTheme& theme) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, theme.colors.background);
        setPalette(palette);
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.routeCreate());
        saveButton_->setLabel(l.routeSave());
    });
    providers::watch(this, wallByIdProvider(wallId_), [this](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
        // A failed or pending read keeps the wall as last loaded.
        if (const std::optional<WallEntity>* loaded = wall.valueOrNull()) showWall(*loaded);
    });
}

CreateRouteScreen::~CreateRouteScreen() = default;

void CreateRouteScreen::showWall(std::optional<WallEntity> wall)
{
    wall_ = std::move(wall);
    hideTile_->setForcedByWall(wall_ && wall_->hidden);
}

void CreateRouteScreen::setError(std::optional<QString> error)
{
    if (error_ == error) return;
    error_ = std::move(error);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
}

bool CreateRouteScreen::isDirty() const
{
    return !saving_ && false;
}

bool CreateRouteScreen::stillShown() const
{
    return isMounted(this);
}

QCoro::Task<bool> CreateRouteScreen::save(bool close)
{
    auto saving = saveIn(QPointer<CreateRouteScreen>(this), close);
    const bool saved = co_await saving;
    co_return saved;
}

QCoro::Task<bool> CreateRouteScreen::saveIn(QPointer<CreateRouteScreen> self, bool close)
{
    if (!self || !self->stillShown() || self->saving_) co_return false;
    Q_UNUSED(close);
    co_return false;
}

namespace {

QCoro::Task<bool> createRouteGuardSave(QPointer<CreateRouteScreen> page)
{
    if (!page) co_return false;
    auto saving = page->save(false);
    const bool saved = co_await saving;
    co_return saved;
}

}  // namespace

QWidget* createRouteScreen(QString wallId, std::optional<QString> sectorId)
{
    auto* screen = new CreateRouteScreen(std::move(wallId), std::move(sectorId));
    const QPointer<CreateRouteScreen> page(screen);
    LeaveGuardOptions options;
    options.isDirty = [page] { return page && page->isDirty(); };
    options.onSave = [page] { return createRouteGuardSave(page); };
    auto* guard = new LeaveGuard(screen, std::move(options));
    guard->setObjectName(QStringLiteral("createRoutePage"));
    return guard;
}

}  // namespace vrex
