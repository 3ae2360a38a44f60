/*
 * Holds the one shared service table, built on first use, even before main.
 */
#include "platform/WindowServices.h"

namespace plat {

WindowServices& Windows()
{
    static WindowServices services;
    return services;
}

} // namespace plat
