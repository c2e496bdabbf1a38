#pragma once

#include <QString>
#include <QStringList>

namespace vrex {

// The catalogue texts of the tag labels.
class RouteTagStrings {
public:
    virtual ~RouteTagStrings() = default;
    virtual QString routeGeneratorTag() const = 0;
    virtual QString tagOverhang() const = 0;
    virtual QString tagCrimp() const = 0;
    virtual QString tagJug() const = 0;
    virtual QString tagSloper() const = 0;
    virtual QString tagMantle() const = 0;
    virtual QString tagDynamic() const = 0;
    virtual QString tagPinch() const = 0;
    virtual QString tagPocket() const = 0;
    virtual QString tagFootwork() const = 0;
};

template <typename Catalogue>
class RouteTagStringsOf final : public RouteTagStrings {
public:
    explicit RouteTagStringsOf(const Catalogue& catalogue) : c_(catalogue) {}
    QString routeGeneratorTag() const override { return c_.routeGeneratorTag(); }
    QString tagOverhang() const override { return c_.tagOverhang(); }
    QString tagCrimp() const override { return c_.tagCrimp(); }
    QString tagJug() const override { return c_.tagJug(); }
    QString tagSloper() const override { return c_.tagSloper(); }
    QString tagMantle() const override { return c_.tagMantle(); }
    QString tagDynamic() const override { return c_.tagDynamic(); }
    QString tagPinch() const override { return c_.tagPinch(); }
    QString tagPocket() const override { return c_.tagPocket(); }
    QString tagFootwork() const override { return c_.tagFootwork(); }

private:
    const Catalogue& c_;
};

// Route tags as stored in a route's tag list: nine canonical tags, the generator tag "✨", and the
// forms that other languages and older versions wrote.
class RouteTagUtils {
public:
    static inline const QString generatorTag = QStringLiteral("✨");

    // The nine stored canonical tags: "Previs", "Crimp", "Madlo", "Sloper", "Mantel", "Dynamické",
    // "Pinch", "Pocket", "Práca nôh".
    static const QStringList& canonicalTags();

    static bool isGeneratorTag(const QString& tag);

    // The tags as stored, generator tags moved to the end.
    static QStringList ordered(const QStringList& tags);

    // The canonical tag of any known form (Cyrillic aliases, Latin aliases by compact form), else the
    // tag unchanged.
    static QString canonical(const QString& tag);

    // Lower case, Slovak and Czech accents replaced, everything outside a–z and 0–9 removed.
    static QString compactForm(const QString& tag);

    // The label of a tag in the user's language; unknown tags as stored.
    static QString localizedLabel(const RouteTagStrings& strings, const QString& tag);
};

}  // namespace vrex
