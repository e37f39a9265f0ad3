#pragma once

// The line the cloner pedals write to standard output for a parameter call (control threads).
namespace ClonerTrace
{
void print(int index, float value);
}
