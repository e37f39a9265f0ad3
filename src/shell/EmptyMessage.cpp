/*
 * Passes a fixed "{}" to the base and returns it unchanged.
 */
#include "shell/EmptyMessage.h"

EmptyMessage::EmptyMessage() : CVMessage(0, "{}") {}

std::string EmptyMessage::getData() const
{
    return data;
}
