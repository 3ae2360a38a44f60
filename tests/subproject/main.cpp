// Uses the database library from outside the project: the include root and the libraries come
// with the target alone.
#include "database/DatabaseFieldTable.h"

#include <cstdio>

int main()
{
    const int32 fields = CountFieldsInList(0);
    std::printf("pml_database linked: %d fields in the first list\n", int(fields));
    return fields > 0 ? 0 : 1;
}
