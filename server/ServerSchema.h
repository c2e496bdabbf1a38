#pragma once

#include <QString>

#include <functional>

namespace vrex::server {

// How the program creates and checks the database's schema: every store's part, created in one
// transaction, and the version check that refuses a database made by a newer server. Each throws
// a std::exception whose what() is the message for the person running the server.
struct ServerSchema {
    std::function<void(const QString& database)> create;
    std::function<void(const QString& database)> check;
};

}  // namespace vrex::server

namespace vrex::server {

// This program's schema: every store's part of the shared database.
ServerSchema serverSchema();

}  // namespace vrex::server
