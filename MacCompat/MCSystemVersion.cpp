/*
 * Answers with a compiled-in constant and never asks the host.
 */
#include "MacCompat/MCSystemVersion.h"

MCSystemVersion MCSystem_Version()
{
    return {10, 13, 6};
}
