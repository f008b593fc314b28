// 32-bit atomic operations; each is a full barrier.
#pragma once

#include <cstdint>

// When *Target holds Expected it becomes NewValue; returns the value *Target held before.
inline int32_t COLatomicCompareExchange(int32_t* Target, int32_t NewValue, int32_t Expected)
{
   __atomic_compare_exchange_n(Target, &Expected, NewValue, false, __ATOMIC_SEQ_CST,
                               __ATOMIC_SEQ_CST);
   return Expected;
}

// Stores Value; returns the previous value.
inline int32_t COLatomicExchange(int32_t* Target, int32_t Value)
{
   return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

// Adds 1; returns the new value.
inline int32_t COLatomicIncrement(int32_t* Target)
{
   return __atomic_add_fetch(Target, 1, __ATOMIC_SEQ_CST);
}
