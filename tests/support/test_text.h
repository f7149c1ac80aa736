// test_text.h — the tests' texts: UTF-8 literals as QString.
#pragma once
#include <QString>

namespace qx {

inline QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace qx
