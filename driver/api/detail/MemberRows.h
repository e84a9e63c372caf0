// Expands the property rows of driver/api/members.def into one ORVIX_MEMBER row per member, in
// the order the node declares them, so that every generator only has to define
//   ORVIX_MEMBER(Class, Ret, Name, (Params), (Args), Q, Lock)
// and, as it needs them, ORVIX_HANDLE, ORVIX_COLLECTION, ORVIX_SUB and ORVIX_END.
// Include it where members.def would be included; it includes the table, and undefines
// ORVIX_MEMBER at the end. Deliberately without include guard.

#ifndef ORVIX_MEMBER
#define ORVIX_MEMBER(Class, Ret, Name, Params, Args, Q, Lock)
#endif

// T GetX() Q; void SetX(In value)
#define ORVIX_PROP(Class, Name, Type, In, Q)                \
  ORVIX_MEMBER(Class, Type, Get##Name, (), (), Q, lock)     \
  ORVIX_MEMBER(Class, void, Set##Name, (In value), (value), mut, lock)

#define ORVIX_PROP_RO(Class, Name, Type, Q) ORVIX_MEMBER(Class, Type, Get##Name, (), (), Q, lock)

#define ORVIX_PROP_LIM_SETTERS_(Class, Name, In)                          \
  ORVIX_MEMBER(Class, void, Set##Name, (In value), (value), mut, lock)    \
  ORVIX_MEMBER(Class, void, Set##Name, (MaxMinDef value), (value), mut, lock)
#define ORVIX_PROP_LIM_GETTERS_(Class, Name, Type, Q)     \
  ORVIX_MEMBER(Class, Type, Get##Name, (), (), Q, lock)   \
  ORVIX_MEMBER(Class, Type, Get##Name, (MaxMinDef value), (value), mut, lock)

#define ORVIX_PROP_LIM(Class, Name, Type, In, Q) \
  ORVIX_PROP_LIM_SETTERS_(Class, Name, In) ORVIX_PROP_LIM_GETTERS_(Class, Name, Type, Q)
#define ORVIX_PROP_LIM_RF(Class, Name, Type, In, Q) \
  ORVIX_PROP_LIM_GETTERS_(Class, Name, Type, Q) ORVIX_PROP_LIM_SETTERS_(Class, Name, In)

#define ORVIX_METHOD(Class, Ret, Name, Params, Args, Q, Lock) ORVIX_MEMBER(Class, Ret, Name, Params, Args, Q, Lock)

// The const-ness column: `const` or `mut`.
#define ORVIX_Q_const const
#define ORVIX_Q_mut

#include "driver/api/members.def"

#undef ORVIX_PROP_LIM_SETTERS_
#undef ORVIX_PROP_LIM_GETTERS_
#undef ORVIX_MEMBER
#undef ORVIX_Q_const
#undef ORVIX_Q_mut
