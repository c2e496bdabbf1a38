/*
 * Decides what the template library shows and where its actions lead, without touching a widget.
 * The setters store the latest templates, user id and administrator flag. The state and the cards
 * are worked out from these on each call, so nothing derived can go stale. The free functions hold
 * the rules for a single template and build the route paths.
 */
#include "features/generator/presentation/library/GeneratorLibraryModel.h"

#include "core/localization/Localization.h"
#include "platform/router/Location.h"

namespace vrex {

bool mayEditLibraryTemplate(const std::optional<QString>& uid, const WallTemplate& wallTemplate, bool isAdmin)
{
    if (isAdmin) return true;
    return uid && !uid->isEmpty() && *uid == wallTemplate.authorId();
}

TemplateCardTap templateCardTap(const WallTemplate& wallTemplate, bool mayEdit)
{
    if (wallTemplate.isReady()) return TemplateCardTap::open;
    return mayEdit ? TemplateCardTap::edit : TemplateCardTap::none;
}

QString templateCardByline(const WallTemplate& wallTemplate, const l10n::Locale& locale)
{
    QStringList parts;
    if (!wallTemplate.authorName().isEmpty()) parts << wallTemplate.authorName();
    // The change date is consulted only when there is no creation date at all. With a name and a
    // valid date the line has two parts and one separator; with neither it is an empty string.
    const std::optional<QDateTime>& when = wallTemplate.createdAt() ? wallTemplate.createdAt() : wallTemplate.updatedAt();
    if (when && when->isValid()) parts << shortDate(locale, *when);
    return parts.join(QStringLiteral(" · "));
}

namespace generatorLibraryPaths {

QString library(const QString& wallId)
{
    return QStringLiteral("/walls/") + router::encodePathSegment(wallId) + QStringLiteral("/generator");
}

QString create(const QString& wallId)
{
    return library(wallId) + QStringLiteral("/new");
}

QString open(const QString& wallId, const QString& templateId)
{
    return library(wallId) + u'/' + router::encodePathSegment(templateId);
}

// The paths build on one another: for wall "w1" and template "t1", library gives
// /walls/w1/generator, open adds /t1 and this adds /edit.
QString edit(const QString& wallId, const QString& templateId)
{
    return open(wallId, templateId) + QStringLiteral("/edit");
}

QString back(const QString& wallId)
{
    return QStringLiteral("/walls/") + router::encodePathSegment(wallId);
}

}  // namespace generatorLibraryPaths

void GeneratorLibraryModel::setTemplates(const providers::AsyncValue<QList<WallTemplate>>& templates)
{
    if (const QList<WallTemplate>* list = templates.valueOrNull()) {
        // An empty list counts as a value too, and moves the page to the empty state. Nothing
        // resets templates_ afterwards.
        templates_ = *list;
        failed_ = false;
        return;
    }
    // No value in this state: an error shows only while nothing was ever listed.
    failed_ = templates.hasError();
}

GeneratorLibraryState GeneratorLibraryModel::state() const
{
    // A stored list outranks failed_, so an error that arrives after a list changes nothing on the
    // page.
    if (templates_) return templates_->isEmpty() ? GeneratorLibraryState::empty : GeneratorLibraryState::list;
    return failed_ ? GeneratorLibraryState::error : GeneratorLibraryState::loading;
}

QList<TemplateCardModel> GeneratorLibraryModel::cards() const
{
    QList<TemplateCardModel> out;
    if (!templates_) return out;
    out.reserve(templates_->size());
    for (const WallTemplate& wallTemplate : *templates_) {
        const bool mayEdit = mayEditLibraryTemplate(uid_, wallTemplate, admin_);
        // The same mayEdit goes into the card and into the tap rule, so the two cannot disagree.
        out.push_back({wallTemplate, mayEdit, templateCardTap(wallTemplate, mayEdit)});
    }
    return out;
}

}  // namespace vrex
