/*
 * Keeps a row of photo tiles in step with a list that the owner passes in. User actions only call
 * the owner's callbacks; the owner changes its list and calls setPhotos, which reuses, creates or
 * drops tiles and then calls rebuild to refresh the layout, the counter, the visible parts and the
 * tab order. A language change also ends in rebuild, without touching the tiles. All of this works
 * on one State object, whose photos and tiles have the same length and order once setPhotos has
 * matched them.
 */
#include "core/walls/photos/WallPhotosEditor.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/photos/WallPhotoAddTargets.h"
#include "core/walls/photos/WallPhotoTile.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SidewaysStrip.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace wallPhotosEditorMetrics {
// Equal to the tile height in wallPhotoTileMetrics; change both together, or the strip cuts the
// tiles or leaves a gap.
inline constexpr int stripHeight = 156;
inline constexpr int tileGap = 10;
inline constexpr int sectionGap = 10;
inline constexpr int headerGap = 8;
inline constexpr double hintSize = 12.5;
// The counter chip.
inline constexpr double chipTextSize = 12;
inline constexpr int chipWeight = 700;
inline constexpr int chipHeight = 22;
inline constexpr int chipPaddingH = 9;
inline constexpr double chipFillOpacity = 0.12;
}  // namespace wallPhotosEditorMetrics

namespace {

// "3/10" in a pill, its digits in cells of one width (tabular figures), so the chip keeps its
// size while the count changes.
class WallPhotosCounterChip final : public QWidget {
public:
    // The fixed size policy makes the layout take sizeHint as it is, so the chip is as wide as its
    // text needs.
    explicit WallPhotosCounterChip(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("wallPhotosCounter"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    const QString& text() const { return text_; }
    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        // The size hint depends on the text, so the layout has to ask for it again; update alone
        // would only repaint at the old width.
        updateGeometry();
        update();
    }

    // Adds up the same cells that paintEvent steps through. If the widest digit took 7 and the
    // slash 4, "3/10" would need 3 × 7 + 4 = 25, plus 2 × 9 of padding = 43. Going from "9/10" to
    // "10/10" adds one more digit cell.
    QSize sizeHint() const override
    {
        namespace m = wallPhotosEditorMetrics;
        double width = 0;
        const QFontMetricsF metrics(style().font());
        for (const QChar c : text_) width += advanceOf(metrics, c);
        return {static_cast<int>(std::ceil(width)) + 2 * m::chipPaddingH, m::chipHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallPhotosEditorMetrics;
        const QColor accent = colorsOf(this).accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, m::chipFillOpacity));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const TextStyle text = style();
        painter.setFont(text.font());
        painter.setPen(accent);
        const QFontMetricsF metrics(text.font());
        // Starts after the left padding and advances by whole cells, each character centred in its
        // own, so a narrow 1 does not pull its neighbours closer.
        double x = m::chipPaddingH;
        for (const QChar c : text_) {
            const double cell = advanceOf(metrics, c);
            painter.drawText(QRectF(x, 0, cell, height()), Qt::AlignCenter, QString(c));
            x += cell;
        }
    }

private:
    static TextStyle style()
    {
        namespace m = wallPhotosEditorMetrics;
        return TextStyle{.size = m::chipTextSize, .weight = m::chipWeight};
    }
    // Digits take the width of the widest digit; other characters their own.
    static double advanceOf(const QFontMetricsF& metrics, QChar c)
    {
        // Measures the ten digits in the current font instead of relying on the font to have
        // figures of equal width.
        if (!c.isDigit()) return metrics.horizontalAdvance(c);
        double widest = 0;
        for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(d)));
        return widest;
    }

    QString text_;
};

// The horizontal strip of tiles, as high as a tile; the keyboard focus brings a tile into view.
class WallPhotosStripArea final : public SidewaysStrip {
public:
    explicit WallPhotosStripArea(QWidget* parent) : SidewaysStrip(parent)
    {
        setObjectName(QStringLiteral("wallPhotosStrip"));
        // The row keeps its own width and scrolls when it is wider than the strip; a resizable one
        // would be fitted to the viewport.
        setWidgetResizable(false);
        setFixedHeight(wallPhotosEditorMetrics::stripHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
};

}  // namespace

// The widget pointers here do not own anything: the widgets belong to their Qt parents. The struct
// is only declared in the header, so its fields can change without touching the users of the
// editor.
struct WallPhotosEditor::State {
    QString title;
    std::vector<WallPhotoDraft> photos;
    Actions actions;
    int maxPhotos = kWallPhotosLimit;

    StyledText* titleText = nullptr;
    WallPhotosCounterChip* counter = nullptr;
    WallPhotoAddTarget* addPanel = nullptr;
    WallPhotosStripArea* strip = nullptr;
    QWidget* row = nullptr;
    QHBoxLayout* rowLayout = nullptr;
    WallPhotoAddTarget* addTile = nullptr;
    QVBoxLayout* column = nullptr;
    // Turns null by itself if the button is destroyed, which is why rebuild tests it before use.
    QPointer<VrexSoftButton> addButton;
    StyledText* hint = nullptr;
    std::vector<WallPhotoTile*> tiles;
};

WallPhotosEditor::WallPhotosEditor(QString title, std::vector<WallPhotoDraft> photos, Actions actions, int maxPhotos,
                                   QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>())
{
    namespace m = wallPhotosEditorMetrics;
    setObjectName(QStringLiteral("WallPhotosEditor"));
    State& s = *state_;
    s.title = std::move(title);
    s.actions = std::move(actions);
    s.maxPhotos = maxPhotos;
    // The actions are looked up when used, so a form may replace them by rebuilding the editor.
    const auto add = [this] {
        if (state_->actions.onAdd) state_->actions.onAdd();
    };

    s.column = new QVBoxLayout(this);
    s.column->setContentsMargins(0, 0, 0, 0);
    s.column->setSpacing(m::sectionGap);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(m::headerGap);
    s.titleText = new StyledText(s.title, [](const AppTheme& t) { return sectionTitleStyle(t); }, this);
    header->addWidget(s.titleText, 1, Qt::AlignVCenter);
    s.counter = new WallPhotosCounterChip(this);
    header->addWidget(s.counter, 0, Qt::AlignVCenter);
    s.column->addLayout(header);

    s.addPanel = new WallPhotoAddTarget(WallPhotoAddTarget::Kind::panel, add, this);
    s.column->addWidget(s.addPanel);

    s.strip = new WallPhotosStripArea(this);
    // Created without a parent because setWidget below hands the row over to the scroll area.
    s.row = new QWidget;
    s.row->setObjectName(QStringLiteral("wallPhotosRow"));
    s.rowLayout = new QHBoxLayout(s.row);
    s.rowLayout->setContentsMargins(0, 0, 0, 0);
    s.rowLayout->setSpacing(m::tileGap);
    // Holds the row at the size its layout asks for, so it grows and shrinks with the tiles.
    s.rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    s.addTile = new WallPhotoAddTarget(WallPhotoAddTarget::Kind::tile, add, s.row);
    s.strip->setWidget(s.row);
    // Has to come after setWidget, which switches the background fill of its widget on.
    s.row->setAutoFillBackground(false);
    s.column->addWidget(s.strip);

    // Labelled in the editor's language below.
    s.addButton = new VrexSoftButton(QString(), add, glyphIcon(Glyph::addPhotoAlternate), {}, this);
    s.addButton->setObjectName(QStringLiteral("wallPhotosAddButton"));
    s.column->addWidget(s.addButton);

    s.hint = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallPhotosEditorMetrics::hintSize, .weight = 400, .lineHeight = 1.35,
                         .color = t.colors.textMuted};
    }, this);
    s.hint->setObjectName(QStringLiteral("wallPhotosHint"));
    s.column->addWidget(s.hint);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        State& st = *state_;
        st.hint->setText(l.wallPhotosHint(kWallPhotosLimit));
        st.addButton->setLabel(l.wallPhotosAdd());
        rebuild();
    });

    // Comes last because setPhotos and rebuild use the parts created above.
    setPhotos(std::move(photos));
}

// Defined here, where State is complete: the unique_ptr in the header cannot delete an incomplete
// type.
WallPhotosEditor::~WallPhotosEditor() = default;

void WallPhotosEditor::setTitle(const QString& title)
{
    state_->title = title;
    state_->titleText->setText(title);
}

const std::vector<WallPhotoDraft>& WallPhotosEditor::photos() const { return state_->photos; }

// Replaces the whole list. Tiles are matched by equal drafts, not by position, so making another
// photo the cover only moves tiles. An empty list is allowed and brings back the add panel.
void WallPhotosEditor::setPhotos(std::vector<WallPhotoDraft> photos)
{
    State& s = *state_;
    s.photos = std::move(photos);

    // Where the keyboard was, so it stays near its place when a tile goes away.
    int focusedTile = -1;
    // May be null or a widget outside the editor; focusedTile then stays -1 and the focus is left
    // alone.
    QWidget* focused = QApplication::focusWidget();
    for (std::size_t i = 0; i < s.tiles.size() && focused; ++i) {
        if (s.tiles[i]->isAncestorOf(focused)) focusedTile = static_cast<int>(i);
    }

    // Tiles of photos still listed are kept (their pictures stay loaded) and moved to their new places.
    std::vector<WallPhotoTile*> old = std::move(s.tiles);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before tiles are
    // added.
    s.tiles.clear();
    // The tiles get forwarders instead of copies of the callbacks, so a kept tile uses whatever
    // state_->actions holds at the click.
    const WallPhotoTile::Actions tileActions{
        .onRemove = [this](int index) {
            if (state_->actions.onRemove) state_->actions.onRemove(index);
        },
        .onMakeCover = [this](int index) {
            if (state_->actions.onMakeCover) state_->actions.onMakeCover(index);
        }};
    for (std::size_t i = 0; i < s.photos.size(); ++i) {
        // A matched slot in old is set to null, so a tile is used once and two equal drafts get a
        // tile each. What is left in old afterwards belongs to photos no longer listed.
        const auto same = std::find_if(old.begin(), old.end(), [&](WallPhotoTile* tile) {
            return tile && tile->draft() == s.photos[i];
        });
        const int index = static_cast<int>(i);
        if (same != old.end()) {
            (*same)->setIndex(index);
            s.tiles.push_back(*same);
            *same = nullptr;
        } else {
            s.tiles.push_back(new WallPhotoTile(s.photos[i], index, tileActions, s.row));
        }
    }
    // The slots of old still have the earlier order, so focusedTile fits them; a slot that is not
    // null means that the focused tile found no photo.
    const bool focusLost = focusedTile >= 0 && old[static_cast<std::size_t>(focusedTile)] != nullptr;
    // A tile may go away from inside its own button's click: delete it later.
    for (WallPhotoTile* gone : old) {
        if (!gone) continue;
        // Deletion waits for the event loop, so the tile is hidden and taken out of the layout
        // now, or it would keep its place until then.
        gone->hide();
        s.rowLayout->removeWidget(gone);
        gone->deleteLater();
    }
    rebuild();

    // Runs after rebuild, because the panel or tile that receives the focus has to be shown first.
    if (focusLost) {
        if (s.tiles.empty()) {
            s.addPanel->setFocus(Qt::OtherFocusReason);
        } else {
            // The photo that moved into the gap gets the focus, or the last one if the end was
            // removed: with 4 tiles, removing index 1 focuses index 1, and removing index 3 gives
            // min(3, 2) = 2.
            const int next = std::min(focusedTile, static_cast<int>(s.tiles.size()) - 1);
            s.tiles[static_cast<std::size_t>(next)]->removeButton()->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Brings layout, visibility and tab order in line with photos and tiles, and can be repeated at
// any time. Emptying the layout deletes only its items, not the widgets, so the same tiles are
// added again in list order with the add tile at the end.
void WallPhotosEditor::rebuild()
{
    State& s = *state_;
    const int count = static_cast<int>(s.photos.size());
    const bool canAdd = count < kWallPhotosLimit;

    while (s.rowLayout->count() > 0) delete s.rowLayout->takeAt(0);
    for (WallPhotoTile* tile : s.tiles) {
        s.rowLayout->addWidget(tile);
        tile->show();
    }
    s.rowLayout->addWidget(s.addTile);
    s.addTile->setVisible(canAdd);
    // The scroll area does not size the row, so it is fitted here. Three tiles take 3 × 136 + 2 ×
    // 10 = 428 before the add tile.
    s.row->adjustSize();

    s.counter->setText(QStringLiteral("%1/%2").arg(count).arg(s.maxPhotos));
    // Without photos the add panel stands in for the strip and the counter; from the first photo
    // on they replace it.
    s.counter->setVisible(count > 0);
    s.addPanel->setVisible(count == 0);
    s.strip->setVisible(count > 0);
    if (s.addButton) s.addButton->setVisible(count > 0 && canAdd);

    // The keyboard goes through the tiles in list order, then the add tile and the add button.
    QWidget* previous = s.addPanel;
    // Each call links the last widget to the next, so the order of the calls is the tab order:
    // panel, star and remove button of tile 0, then those of tile 1. Hidden widgets stay in the
    // chain, and Tab skips them.
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (WallPhotoTile* tile : s.tiles) {
        chain(tile->coverButton());
        chain(tile->removeButton());
    }
    chain(s.addTile);
    if (s.addButton) chain(s.addButton);
}

KeyTapDetector* WallPhotosEditor::addPanel() const { return state_->addPanel; }
KeyTapDetector* WallPhotosEditor::addTile() const { return state_->addTile; }
VrexSoftButton* WallPhotosEditor::addButton() const { return state_->addButton; }
QWidget* WallPhotosEditor::strip() const { return state_->strip; }
QString WallPhotosEditor::counterText() const { return state_->counter->text(); }
// Asks whether the counter itself was hidden, so the answer is also right while the editor is not
// on screen yet; isVisible would be false then.
bool WallPhotosEditor::counterShown() const { return !state_->counter->isHidden(); }
int WallPhotosEditor::tileCount() const { return static_cast<int>(state_->tiles.size()); }

WallPhotoTile* WallPhotosEditor::tile(int index) const
{
    // An index outside the list gives null, so callers have to check the result.
    if (index < 0 || index >= tileCount()) return nullptr;
    return state_->tiles[static_cast<std::size_t>(index)];
}

}  // namespace vrex
