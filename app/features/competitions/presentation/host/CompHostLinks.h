#pragma once

// The links an organiser hands out, on the product's site host over TLS: the climbers' join link
// (QR code, copy, full-screen page), the ranking board for a TV and the competition in the web app
// on a computer. Ids and passwords are encoded as a URI component, so nothing typed can change the
// link's path, and "." stays as it is (the join route splits its token at the first ".").
#include <QString>

namespace vrex {

// "https://<site>/comp/<id>.<password>".
QString compJoinUrl(const QString& competitionId, const QString& password);
// "https://<site>/host/#/board/<id>".
QString compBoardUrl(const QString& competitionId);
// "https://<site>/host/#/c/<id>".
QString compHostUrl(const QString& competitionId);

// The join link of a stored password: only one of at least 3 characters (after trimming) gives a
// link; none while it loads, is missing or is shorter.
QString compJoinLinkFor(const QString& competitionId, const QString& storedPassword);

}  // namespace vrex
