/*
 * Passes the context number to the running services' help, so StartAppServices must come first.
 */
#include "core/app/Help.h"

#include "core/app/AppServices.h"
#include "platform/HelpStandIn.h"

void ShowHelpContext(int32_t context)
{
    AppServices().Help().OpenContext(context);
}
