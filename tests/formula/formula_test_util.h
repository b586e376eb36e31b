#ifndef TROVIX_FORMULA_TEST_UTIL_H
#define TROVIX_FORMULA_TEST_UTIL_H

#include <string>

#include "parser.h"

// The listing of the term list as it stands.
inline std::string listing()
{
    char buffer[2048];
    print_sum(buffer, sizeof buffer, 0, terms - 1, summ);
    return buffer;
}

#endif
