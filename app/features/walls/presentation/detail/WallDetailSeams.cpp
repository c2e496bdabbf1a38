#include "features/walls/presentation/detail/WallDetailSeams.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpace.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "features/walls/presentation/detail/list/WallRouteList.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

namespace seamMetrics {
inline constexpr int chipSize = 40;
inline constexpr double chipRadius = 12;
inline constexpr double chipOpacity = 0.38;
inline constexpr int iconSize = 20;
inline constexpr int rowGap = 8;
inline constexpr int titleInset = 16;
inline constexpr int titleSize = 26;
}  // namespace seamMetrics

class WallSeamChrome : public QWidget {
public:
    explicit WallSeamChrome(QWidget* child)
    {
        setFixedSize(seamMetrics::chipSize, seamMetrics::chipSize);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), seamMetrics::chipRadius, seamMetrics::chipRadius);
        painter.fillPath(path, withOpacity(Qt::black, seamMetrics::chipOpacity));
    }
};

class WallSeamHero : public QWidget {
public:
    explicit WallSeamHero(WallHeroInputs inputs) : inputs_(std::move(inputs))
    {
        setObjectName(QStringLiteral("wallHero"));
        setProperty("heroKey", inputs_.heroKey);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor tint = isOutdoorId(inputs_.wall.id) ? outdoorTint(inputs_.wall.tint) : brand::blue;
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, tint.lighter(130));
        fill.setColorAt(1, tint.darker(160));
        painter.fillRect(rect(), fill);
        QFont font = painter.font();
        font.setPixelSize(seamMetrics::titleSize);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QString title = inputs_.sector && !inputs_.sector->name.isEmpty() ? inputs_.sector->name : inputs_.wall.name;
        const QRect text(seamMetrics::titleInset, 0, width() - seamMetrics::titleInset - inputs_.titleRightInset,
                         height() - seamMetrics::titleInset);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }

private:
    WallHeroInputs inputs_;
};

HitArea* wallSeamPhotoButton(Glyph glyph, const QString& label, std::function<void()> action, const char* name)
{
    auto* icon = new IconView(glyphIcon(glyph), seamMetrics::iconSize, [](const AppTheme&) { return QColor(Qt::white); });
    auto* button = new HitArea(wallPhotoChrome(icon), std::move(action), label, seamMetrics::chipSize);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(label);
    return button;
}

}  // namespace

QWidget* wallPhotoChrome(QWidget* child)
{
    // seam: replaced when the hero's PhotoChrome is merged.
    return new WallSeamChrome(child);
}

QWidget* wallHeroContent(const WallHeroInputs& inputs)
{
    // seam: replaced when WallHeroContent is merged.
    return new WallSeamHero(inputs);
}

QWidget* wallHeroActionRow(const WallHeroActionInputs& inputs)
{
    // seam: replaced when WallHeroActionRow is merged.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("wallHeroActions"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(seamMetrics::rowGap);
    struct Labelled {
        QPointer<HitArea> button;
        QString (l10n::AppLocalizations::*label)() const;
    };
    std::vector<Labelled> labelled;
    const auto add = [&](Glyph glyph, QString (l10n::AppLocalizations::*label)() const, std::function<void()> action,
                         const char* name) {
        HitArea* button = wallSeamPhotoButton(glyph, QString(), std::move(action), name);
        layout->addWidget(button);
        labelled.push_back({button, label});
    };
    if (inputs.shown.addOutdoorPhoto) add(Glyph::addPhotoAlternate, &l10n::AppLocalizations::addPhoto, nullptr, "wallAddOutdoorPhoto");
    if (inputs.shown.map) add(Glyph::map, &l10n::AppLocalizations::wallMap, inputs.openMap, "wallMapButton");
    if (inputs.shown.addWallPhoto) add(Glyph::addAPhoto, &l10n::AppLocalizations::addPhoto, nullptr, "wallAddPhoto");
    add(Glyph::info, &l10n::AppLocalizations::wallInfoButton, inputs.openInfo, "wallInfoButton");
    watchL10n(row, [labelled](const l10n::AppLocalizations& l) {
        for (const Labelled& entry : labelled) {
            if (!entry.button) continue;
            const QString text = (l.*entry.label)();
            entry.button->setLabel(text);
            entry.button->setToolTip(text);
        }
    });
    return row;
}

QWidget* wallCompetitionLabel(const QString& competitionId)
{
    // seam: replaced when CompetitionLabel is merged.
    auto* label = new StyledText(competitionId, [](const AppTheme& t) { return t.text.labelMedium; });
    label->setObjectName(QStringLiteral("wallCompetitionLabel"));
    return label;
}

QWidget* wallRouteList(const WallRouteListInputs& inputs)
{
    auto* list = new WallRouteList(inputs.wallId, inputs.wall, inputs.sectorId, inputs.initialTag);
    if (RouteSearchController* search = inputs.search) {
        const auto follow = [list, search] { list->setSearch(search->isSearching(), search->query()); };
        QObject::connect(search, &RouteSearchController::changed, list, follow);
        QObject::connect(search, &RouteSearchController::loadMoreRequestsChanged, list, [list] { list->requestLoadMore(); });
        follow();
    }
    return list;
}

void setWallRouteListColumns(QWidget* list, int columns, int sidePadding)
{
    if (auto* routes = qobject_cast<WallRouteList*>(list)) routes->setColumns(columns, sidePadding);
}

void openWallMapViewer(QWidget* context, const WallEntity& wall)
{
    // seam: replaced when showWallMapViewer is merged.
    Q_UNUSED(context);
    Q_UNUSED(wall);
}

}  // namespace vrex
