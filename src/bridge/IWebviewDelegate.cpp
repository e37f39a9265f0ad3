/*
 * Default bodies: page loads are ignored and commands answer "".
 */
#include "bridge/IWebviewDelegate.h"

void IWebviewDelegate::onPageLoaded(const IWebview&, const std::string&) {}

std::string IWebviewDelegate::executeNativeCommand(const std::string&, const std::string&)
{
    return "";
}
