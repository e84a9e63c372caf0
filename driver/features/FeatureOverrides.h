#pragma once

// The overrides of a node's plain and limited properties, each pair or four from one row, in the
// shapes of driver/api/members.def's ORVIX_PROP and ORVIX_PROP_LIM rows (Q: `const` or `mut`,
// as there). Inside the node class:
//   ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
//   ORVIX_FEATURE_PROP_LIM_DECL(Deviation, double, double, const)
// and in its .cpp, with the row the operations use:
//   ORVIX_FEATURE_PROP_DEF(OrvixOutputChannelFMImpl, Enabled, bool, bool, const, kEnabled)
//   ORVIX_FEATURE_PROP_LIM_DEF(OrvixOutputChannelFMImpl, Deviation, double, double, const, kDeviation)
// The limited getter's Default emulation calls the node's own MaxMinDef setter (FeatureNode's
// GetLimit). What no row can say is written out by hand beside them.

#define ORVIX_FEATURE_Q_const const
#define ORVIX_FEATURE_Q_mut

#define ORVIX_FEATURE_PROP_DECL(Name, Type, In, Q) \
  Type Get##Name() ORVIX_FEATURE_Q_##Q override;   \
  void Set##Name(In value) override;

#define ORVIX_FEATURE_PROP_LIM_DECL(Name, Type, In, Q) \
  void Set##Name(In value) override;                   \
  void Set##Name(MaxMinDef value) override;            \
  Type Get##Name() ORVIX_FEATURE_Q_##Q override;       \
  Type Get##Name(MaxMinDef value) override;

#define ORVIX_FEATURE_PROP_DEF(Class, Name, Type, In, Q, row)                  \
  Type Class::Get##Name() ORVIX_FEATURE_Q_##Q { return Get<Type>(row); } \
  void Class::Set##Name(In value) { Set(row, value); }

#define ORVIX_FEATURE_PROP_LIM_DEF(Class, Name, Type, In, Q, row)              \
  void Class::Set##Name(In value) { Set(row, value); }                     \
  void Class::Set##Name(MaxMinDef value) { SetLimit(row, value); }         \
  Type Class::Get##Name() ORVIX_FEATURE_Q_##Q { return Get<Type>(row); } \
  Type Class::Get##Name(MaxMinDef value) {                                 \
    return GetLimit<Type>(row, value, [this] { Set##Name(MaxMinDef::Default); }); \
  }
