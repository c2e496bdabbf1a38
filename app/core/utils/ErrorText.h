#pragma once

#include <QString>

#include <exception>

namespace vrex {

// The name of the error's type as the compiler spells it ("vrex::StateError"); "null" for none.
QString errorTypeName(std::exception_ptr error);

// The error's text: what() of a standard exception, the text of a thrown string, else its type name;
// "null" for none.
QString errorText(std::exception_ptr error);

// A mangled C++ name made readable ("vrex::StateError"); the name itself when it cannot be.
QString demangledName(const char* name);

}  // namespace vrex
