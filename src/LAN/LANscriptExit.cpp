/*
 * Builds the error with 0x80000100, the code other script errors carry.
 */
#include "LANscriptExit.h"

LANscriptExit::LANscriptExit(const COLstring& Description, const COLstring& Message)
    : COLerror(Description, 0x80000100), m_Message(Message)
{
}
