#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

// The message catalogue of the language a widget shows. The language selection owns the current
// language and installs how a widget finds it (setCatalogueLookup); the kit only asks.
using CatalogueLookup = std::function<std::shared_ptr<const l10n::AppLocalizations>(const QWidget*)>;
void setCatalogueLookup(CatalogueLookup lookup);

// The widget's catalogue, or nullptr where none is installed or found.
std::shared_ptr<const l10n::AppLocalizations> catalogueOf(const QWidget* widget);
// As catalogueOf, else the catalogue of the fallback language (Slovak), so there is always a text.
std::shared_ptr<const l10n::AppLocalizations> catalogueOrFallback(const QWidget* widget);

}  // namespace vrex
