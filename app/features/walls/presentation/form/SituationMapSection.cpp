/*
 * Shows the situation map inside the form and lets the user pick another one or remove it. choice_
 * holds the state: setManager(), pick(), remove(), clear() and restore() change it and then call
 * rebuild(), which deletes the shown widgets and builds new ones from it. pick() is a coroutine
 * that waits for the image picker, so it checks that the section still exists before touching it
 * again. The result is read through choice(), mapFile() and mapRemoved().
 */
#include "features/walls/presentation/form/SituationMapSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/photos/WallPhotoPicking.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageView.h"
#include "features/walls/presentation/form/MapPickerCard.h"
#include "features/walls/presentation/form/WallFormPage.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace situationMapLook {
inline constexpr QColor errorRed = brand::errorRed;
}  // namespace situationMapLook

namespace {

// A picked map file, cropped to fill a box of ratio 1.6.
class SituationMapPickedPreview : public QWidget {
public:
    SituationMapPickedPreview(const QString& file, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("editWallMapPicked"));
        ImageViewOptions options;
        options.fit = BoxFit::cover;
        options.cornerRadius = mapPickerMetrics::radius;
        image_ = new ImageView(fileImageProvider(file), options, this);
        // The height depends on the width, so layouts must ask heightForWidth(); this flag agrees
        // with hasHeightForWidth() below.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // A width of 480 gives 480 / 1.6 = 300, and 333 gives 208.125, rounded to 208.
        return static_cast<int>(std::lround(width / situationMapMetrics::pickedRatio));
    }
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // No layout holds the image, so it has to be fitted to the box by hand on a resize.
        image_->setGeometry(rect());
    }

private:
    ImageView* image_;
};

}  // namespace

// storedUrl_ copies the argument before choice_ takes it by move. Members are initialised in the
// order the header declares them, so choice_ must stay declared after storedUrl_, or the copy
// would come from a moved-from value.
SituationMapSection::SituationMapSection(std::optional<QString> storedUrl, bool outdoor, QWidget* parent)
    : QWidget(parent), storedUrl_(storedUrl), outdoor_(outdoor), choice_(std::move(storedUrl))
{
    setObjectName(QStringLiteral("editWallMapSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(situationMapMetrics::buttonGap);
    // The texts are written when the widgets are made, so a change of language needs a rebuild.
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuild(); });
    rebuild();
}

void SituationMapSection::setManager(bool manager)
{
    if (manager == choice_.isManager()) return;
    choice_.setManager(manager);
    rebuild();
}

void SituationMapSection::rebuild()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // takeAt() hands over the item and returns null once the layout is empty. The buttons sit in a
    // nested row, and deleting a layout does not delete its widgets, so the row is emptied before
    // it goes itself.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* innerItem = inner->takeAt(0)) {
                delete innerItem->widget();
                delete innerItem;
            }
        }
        delete item;
    }
    const auto l = l10nOf(this);
    const bool shown = choice_.shown();

    if (choice_.pickedFile()) {
        layout->addWidget(new SituationMapPickedPreview(*choice_.pickedFile(), this));
    } else if (shown) {
        AdaptiveAspectRatioImageOptions options;
        // The URL is dereferenced unchecked: this relies on shown() being true without a picked
        // file only when a stored URL was given.
        options.image = cachedImageProvider(*storedUrl_);
        options.cornerRadius = mapPickerMetrics::radius;
        auto* image = new AdaptiveAspectRatioImage(options, this);
        image->setObjectName(QStringLiteral("editWallMapStored"));
        layout->addWidget(image);
    } else {
        auto* empty = new SituationMapEmptyPanel(this);
        empty->setObjectName(QStringLiteral("editWallMapEmpty"));
        layout->addWidget(empty);
    }

    if (choice_.mayPick()) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(situationMapMetrics::buttonGap);
        auto* pickButton = new VrexSoftButton(shown ? l->editMapImage() : l->addMapImage(),
                                              [this]() -> QCoro::Task<> { co_await pick(); },
                                              glyphIcon(Glyph::fileImport), VrexSoftButtonOptions{}, this);
        pickButton->setObjectName(QStringLiteral("editWallMapPick"));
        row->addWidget(pickButton, 1);
        if (choice_.mayRemove()) {
            auto* removeButton = new VrexSoftButton(l->removeMapImage(), [this] { remove(); },
                                                    glyphIcon(Glyph::deleteOutline),
                                                    VrexSoftButtonOptions{.colour = situationMapLook::errorRed}, this);
            removeButton->setObjectName(QStringLiteral("editWallMapRemove"));
            row->addWidget(removeButton, 1);
        }
        layout->addLayout(row);
    } else {
        auto* note = wallFormHint(this);
        note->setObjectName(QStringLiteral("editWallMapOwnerOnly"));
        note->setText(outdoor_ ? l->areaMapOwnerOnly() : l->editWallMapOwnerOnly());
        layout->addWidget(note);
    }
}

void SituationMapSection::restore(const std::optional<QString>& file, bool removed)
{
    // Removal wins when a file is given too. With neither, the present choice and its widgets stay
    // as they are.
    if (removed) {
        choice_.clear();
    } else if (file) {
        choice_.pick(*file);
    } else {
        return;
    }
    rebuild();
}

QCoro::Task<> SituationMapSection::pick()
{
    const QPointer<SituationMapSection> self(this);
    try {
        auto picking = pickSituationMapFile(window());
        const std::optional<QString> file = co_await picking;
        // The wait can outlast the section; the guarded pointer then reads null and the file is
        // dropped. A picker closed without a file also ends here and leaves the choice as it was.
        if (!file || !self || !isMounted(self)) co_return;
        self->choice_.pick(*file);
        self->rebuild();
    } catch (...) {
        // If the section is gone, the failure is reported without a widget rather than with a
        // dangling pointer.
        showImagePickFailure(self && isMounted(self) ? self.data() : nullptr, std::current_exception());
    }
}

void SituationMapSection::remove()
{
    choice_.remove();
    rebuild();
}

void SituationMapSection::clear()
{
    choice_.clear();
    rebuild();
}

}  // namespace vrex
