#pragma once

// The wall and area forms: the kit's form page (FormPage) with what the unsaved-changes guard asks
// of them. The section headings and muted hints of these forms are made here too, so that they
// read alike.
#include "core/widgets/layout/FormPage.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

class StyledText;

namespace wallFormMetrics {
// Between the fields of the column.
inline constexpr int fieldGap = formPageMetrics::gap;
// Before a section with a heading (and before the final button).
inline constexpr int sectionGap = 24;
// A heading, its hint, and what they introduce.
inline constexpr int headingGap = 6;
inline constexpr int hintGap = 12;
}  // namespace wallFormMetrics

struct WallFormPageNames {
    QString title;
    QString scroll;
    QString body;
};

class WallFormPage : public FormPage {
public:
    explicit WallFormPage(const WallFormPageNames& names, QWidget* parent = nullptr);
    ~WallFormPage() override;

    // Adds the extra room that sets a new section apart from the field above it.
    void addSectionGap();

    // What the unsaved-changes guard asks of the form.
    virtual bool isDirty() const = 0;
    // Validates and saves; true when saved. Closes the page after a success when `close` is set.
    virtual QCoro::Task<bool> save(bool close = true) = 0;
};

// The form inside the unsaved-changes guard: leaving a dirty form asks to save (the form's save,
// without closing twice), discard or stay. The guard is the page the route shows.
QWidget* guardedWallForm(WallFormPage* form, const QString& objectName);

// A form section's heading (as the photos' and opening hours' sections read).
StyledText* wallFormHeading(QWidget* parent);
// The muted explanation under a heading, or under a control.
StyledText* wallFormHint(QWidget* parent);

}  // namespace vrex
