#pragma once

// The binding toolkit shared by every driver class of the module (and by add-on modules built
// against the same driver): class registration, child accessors that keep the driver tree
// alive, docstring forms, and the binding of the rows of driver/api/members.def (visited through
// the generated driver/api/MemberVisitors.h).
//
// Rules that every driver class follows:
// - std::shared_ptr holder, module-local, no instance dictionary, no constructor (but Orvix);
// - a child accessor returns std::shared_ptr<Child>(parent, child.get()): it shares the
//   parent's holder, so every driver object keeps the root Orvix object, and with it the
//   tree, session and events, alive, and the same child gives the same Python object;
// - members over `lock`/`inherited` rows release the interpreter lock for the driver call
//   (arguments and results are converted with it held), so nothing waits for the driver mutex
//   while holding the interpreter lock.

#include "python/bindings/Chrono.h"  // first: the casters every binding must see

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <stdexcept>
#include <tuple>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "driver/api/Handles.h"
#include "driver/api/MemberVisitors.h"
#include "driver/api/Orvix.h"
#include "driver/framework/AnyVector.h"
#include "python/ModuleSupport.h"

namespace pybind11::detail {

// Result records become (code, message) tuples.
template <class Record>
struct orvix_result_caster {
  PYBIND11_TYPE_CASTER(Record, const_name("Tuple[int, str]"));
  bool load(handle, bool) { return false; }
  static handle cast(const Record& src, return_value_policy, handle) {
    return ::pybind11::make_tuple(src.Code, src.Message).release();
  }
};
template <>
struct type_caster<Morvane::OstrelLibraries::IviErrorQueryResult>
    : orvix_result_caster<Morvane::OstrelLibraries::IviErrorQueryResult> {};
template <>
struct type_caster<Morvane::OstrelLibraries::IviSelfTestResult>
    : orvix_result_caster<Morvane::OstrelLibraries::IviSelfTestResult> {};

}  // namespace pybind11::detail

namespace Morvane::OstrelLibraries::Python {

namespace py = pybind11;

template <class C>
using DriverClass = py::class_<C, std::shared_ptr<C>>;

// ---- names -------------------------------------------------------------------------------

// The handle class name as written in members.def, for every handle class, and for the root.
using Orvix::members::handle_name;
constexpr const char* handle_name(std::type_identity<Orvix::Orvix>) { return "Orvix"; }

// The Python class name of a handle class: its own name, but "Driver..." for the three
// inherent interfaces ("IviDriverIdentity" => "DriverIdentity").
std::string python_class_name(std::string_view handle);

// ---- docstrings --------------------------------------------------------------------------

// "\n" + each line indented by `indent` spaces (blank lines stay empty) + "\n" + `close` spaces:
// the layout of every docstring text of the module.
std::string doc_lines(const std::vector<std::string>& lines, int indent = 8, int close = 8);

// The Python type name that docstrings show for a C++ type.
template <class T>
std::string py_type_name();

namespace detail {
template <class T> struct TypeName { static std::string get() { return "object"; } };
template <> struct TypeName<void> { static std::string get() { return "None"; } };
template <> struct TypeName<double> { static std::string get() { return "float"; } };
template <> struct TypeName<float> { static std::string get() { return "float"; } };
template <> struct TypeName<int> { static std::string get() { return "int"; } };
template <> struct TypeName<long> { static std::string get() { return "int"; } };
template <> struct TypeName<bool> { static std::string get() { return "bool"; } };
template <> struct TypeName<std::string> { static std::string get() { return "str"; } };
template <> struct TypeName<std::chrono::duration<double>> { static std::string get() { return "datetime.timedelta"; } };
template <> struct TypeName<std::chrono::system_clock::time_point> { static std::string get() { return "datetime.datetime"; } };
template <> struct TypeName<IviErrorQueryResult> { static std::string get() { return "tuple[int, str]"; } };
template <> struct TypeName<IviSelfTestResult> { static std::string get() { return "tuple[int, str]"; } };
template <> struct TypeName<MvEventT<IviWarningEventArgs>> { static std::string get() { return "WarningEvent"; } };
template <> struct TypeName<MvEventT<Orvix::ServiceRequestEventArgs>> { static std::string get() { return "ServiceRequestEvent"; } };
template <class T> struct TypeName<std::vector<T>> { static std::string get() { return "List[" + TypeName<T>::get() + "]"; } };
template <class T> struct TypeName<std::shared_ptr<T>> { static std::string get() { return TypeName<T>::get(); } };
template <class T>
  requires Orvix::OrvixEnum<T>
struct TypeName<T> {
  static std::string get() {
    const std::string_view full = Orvix::EnumTypeName(T{});
    return std::string(full.substr(full.rfind(':') + 1));
  }
};
template <class T>
  requires requires { handle_name(std::type_identity<T>{}); }
struct TypeName<T> { static std::string get() { return python_class_name(handle_name(std::type_identity<T>{})); } };
}  // namespace detail

template <class T>
std::string py_type_name() { return detail::TypeName<std::remove_cvref_t<T>>::get(); }

// "Reference to the :class:`X` interface." with ":access: Readonly" and ":type: X".
std::string sub_interface_doc(const std::string& python_class);
// The default class docstring ":class:`X` interface.".
std::string class_doc(const std::string& python_class);
// A description made from a member name: "IOResourceDescriptor" => "IO resource descriptor".
std::string describe(std::string_view member);

// ---- registration ------------------------------------------------------------------------

// Registers a driver class: shared holder, module-local, no dynamic attributes, no base.
template <class C>
DriverClass<C> register_driver_class(py::handle scope, const std::string& doc = {}) {
  const std::string name = python_class_name(handle_name(std::type_identity<C>{}));
  return DriverClass<C>(scope, name.c_str(), (doc.empty() ? class_doc(name) : doc).c_str(), py::module_local());
}

// True when the module has registered a Python class for C (a class not yet bound, such as a
// feature class, gives false).
template <class C>
bool is_registered() { return py::detail::get_type_info(typeid(C)) != nullptr; }

// The child handle sharing the parent's holder (see above); an empty child gives None.
template <class P, class Child>
std::shared_ptr<Child> share_child(const std::shared_ptr<P>& parent, const std::shared_ptr<Child>& child) {
  if (!child) return {};
  return std::shared_ptr<Child>(parent, child.get());
}

// The deleter of the root Orvix objects that Python holds: the driver tree is destroyed (its
// events wait for their mutexes) with the interpreter lock released, whichever Python object
// let go of the last share.
struct RootDeleter {
  void operator()(Orvix::Orvix* root) const;
};
std::shared_ptr<Orvix::Orvix> own_root(std::unique_ptr<Orvix::Orvix> root);

// ---- members.def rows --------------------------------------------------------------------

// What a row cannot say, keyed by "<handle class>.<member>" (for property rows the name
// without Get/Set).
enum class RuleKind {
  Skip,          // not bound by the row binder (bound by hand, or not at all)
  Rename,        // bound under `name`
  Property,      // a METHOD getter bound as a read-only property `name` (or its snake name)
  WriteOnly,     // a METHOD setter bound as a write-only property
  LimitArgument, // PROP_LIM: `args` is the keyword of set_x/get_x
  Arguments,     // METHOD: `args` replaces the row's keyword names (comma-separated)
};
struct MemberRule {
  std::string_view member;
  RuleKind kind;
  std::string_view name = {};
  std::string_view args = {};
  std::string_view doc = {};  // the description line(s), '\n'-separated; generated when empty
};
// "(sourceFile, destinationFile)" => {"source_file", "destination_file"}; "()" => {}.
std::vector<std::string> keyword_names(std::string_view args);
// The rule for "<class>.<member>", or null.
const MemberRule* find_rule(std::string_view handle, std::string_view member);

enum class Lock { Release, Hold };

namespace detail {
template <class T> inline constexpr bool is_array = false;
template <class T> inline constexpr bool is_array<std::vector<T>> = !std::is_same_v<T, std::string>;
template <class T> inline constexpr bool is_array<Quenly::AnyVector<T>> = true;
// An array or a place the member writes into.
template <class T>
inline constexpr bool hand_bound_param =
    is_array<std::remove_cvref_t<T>> || (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>);
}  // namespace detail

// Binds the rows of one handle class to `cls`; see bind_rows below.
template <class C>
class RowBinder {
 public:
  explicit RowBinder(DriverClass<C>& cls) : cls_(cls), handle_(handle_name(std::type_identity<C>{})) {}

  // Type GetName() / void SetName(In)
  template <class T, class G, class S>
  void prop(const char* name, G getter, S setter) {
    const MemberRule* rule = find_rule(handle_, name);
    if (rule && rule->kind == RuleKind::Skip) return;
    const std::string py = python_name(rule, snake_case(name));
    // A limit rule's text belongs to the MaxMinDef methods.
    if (rule && rule->kind == RuleKind::LimitArgument) rule = nullptr;
    cls_.def_property(py.c_str(), wrap(getter, Lock::Release), wrap(setter, Lock::Release),
                      property_doc(rule, name, "ReadWrite", py_type_name<T>()).c_str());
  }

  template <class T, class G>
  void prop_ro(const char* name, G getter) {
    const MemberRule* rule = find_rule(handle_, name);
    if (rule && rule->kind == RuleKind::Skip) return;
    const std::string py = python_name(rule, snake_case(name));
    cls_.def_property_readonly(py.c_str(), wrap(getter, Lock::Release),
                               property_doc(rule, name, "ReadOnly", py_type_name<T>()).c_str());
  }

  // The property over the plain pair, then set_x and get_x over the MaxMinDef overloads.
  template <class T, class G, class GM, class S, class SM>
  void prop_lim(const char* name, G getter, GM getter_lim, S setter, SM setter_lim) {
    const MemberRule* rule = find_rule(handle_, name);
    if (rule && rule->kind == RuleKind::Skip) return;
    prop<T>(name, getter, setter);
    const std::string py = python_name(rule, snake_case(name));
    const bool limit_rule = rule && rule->kind == RuleKind::LimitArgument;
    const std::string arg = limit_rule && !rule->args.empty() ? std::string(rule->args) : py;
    // A limit rule's text is "<what the value is>\n<the argument's description>".
    std::string words = describe(name);
    std::string argument = words;
    if (limit_rule && !rule->doc.empty()) {
      const std::size_t nl = rule->doc.find('\n');
      words = std::string(rule->doc.substr(0, nl));
      argument = nl == std::string_view::npos ? words : std::string(rule->doc.substr(nl + 1));
    }
    def_member("set_" + py, setter_lim, Lock::Release, py::arg(arg.c_str()),
             doc_lines({"Set the maximum, minimum or default value of " + words + ".", "", ":Parameters:",
                        "    * " + arg + " (MaxMinDef) - " + argument + ".", ":Returns: None"}).c_str());
    def_member("get_" + py, getter_lim, Lock::Release, py::arg(arg.c_str()),
             doc_lines({"Get the maximum, minimum or default value of " + words + ".", "", ":Parameters:",
                        "    * " + arg + " (MaxMinDef) - " + argument + ".", ":Returns: " + argument + ".",
                        ":Return type: " + py_type_name<T>()}).c_str());
  }

  // A method row: the interpreter lock is released around a member that takes the driver mutex.
  template <class F>
  void method(const char* name, F fn, const char* args, Orvix::members::Lock driver_lock) {
    method(name, fn, args, driver_lock == Orvix::members::Lock::Driver ? Lock::Release : Lock::Hold);
  }

  // Ret Name(Params), forwarding `args` (the row's argument list text, "(a, b)").
  template <class F>
  void method(const char* name, F fn, const char* args, Lock lock) {
    using Traits = MemberTraits<F>;
    // Array and output parameters, and array results, are bound by hand.
    if constexpr (Traits::hand_bound) {
      return;
    } else {
    const MemberRule* rule = find_rule(handle_, name);
    if (rule && rule->kind == RuleKind::Skip) return;
    if (rule && rule->kind == RuleKind::Property) {
      const std::string py = python_name(rule, snake_case(std::string_view(name).substr(3)));
      cls_.def_property_readonly(py.c_str(), wrap(fn, lock),
                                 property_doc(rule, name + 3, "ReadOnly", py_type_name<typename Traits::Ret>()).c_str());
      return;
    }
    if (rule && rule->kind == RuleKind::WriteOnly) {
      const std::string py = python_name(rule, snake_case(std::string_view(name).substr(3)));
      cls_.def_property(py.c_str(), nullptr, wrap(fn, lock),
                        property_doc(rule, name + 3, "WriteOnly", "object").c_str());
      return;
    }
    const std::string py = python_name(rule, snake_case(name));
    const std::vector<std::string> names =
        argument_names(rule && rule->kind == RuleKind::Arguments ? rule->args : std::string_view(args));
    std::vector<std::string> lines{rule && !rule->doc.empty() ? std::string(rule->doc) : describe(name) + ".", ""};
    // A rule text that lists the parameters itself replaces the generated lines.
    if (rule && rule->doc.find(":param") != std::string_view::npos) {
      lines = split_lines(rule->doc);
    } else {
      add_param_lines<typename Traits::Params>(lines, names, std::make_index_sequence<Traits::arity>{});
    }
    using Ret = std::remove_cvref_t<typename Traits::Ret>;
    if constexpr (std::is_void_v<Ret>) {
      lines.push_back(":return: None");
    } else if constexpr (std::is_same_v<Ret, IviErrorQueryResult> || std::is_same_v<Ret, IviSelfTestResult>) {
      lines.insert(lines.end(), {":return: A tuple containing:", "    * code (int) - The result code.",
                                 "    * message (str) - The result message.", ":type: tuple[int, str]"});
    } else {
      lines.push_back(":return: " + py_type_name<Ret>());
      lines.push_back(":rtype: " + py_type_name<Ret>());
    }
    def_with_args(py, fn, lock, names, doc_lines(lines), std::make_index_sequence<Traits::arity>{});
    }
  }

  // const std::shared_ptr<Child>& Name() const
  template <class Child>
  void sub(const char* name, const std::shared_ptr<Child>& (C::*accessor)() const) {
    const MemberRule* rule = find_rule(handle_, name);
    if (rule && rule->kind == RuleKind::Skip) return;
    const std::string py = python_name(rule, snake_case(name));
    cls_.def_property_readonly(
        py.c_str(), [accessor](const std::shared_ptr<C>& self) { return share_child(self, ((*self).*accessor)()); },
        sub_interface_doc(py_type_name<Child>()).c_str());
  }

 private:
  template <class F> struct MemberTraits;
  template <class R, class... A>
  struct MemberTraits<R (C::*)(A...)> {
    using Ret = R;
    using Params = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
    static constexpr bool hand_bound = (detail::hand_bound_param<A> || ...) || detail::is_array<std::remove_cvref_t<R>>;
  };
  template <class R, class... A>
  struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)> {};

  // A plain callable over the member function (pybind11 needs a function object, not a pointer
  // to a member of another class, to see `self` as C).
  template <class F>
  static auto lambda(F fn) { return lambda_impl(fn, static_cast<typename MemberTraits<F>::Params*>(nullptr)); }
  template <class F, class... A>
  static auto lambda_impl(F fn, std::tuple<A...>*) {
    using R = typename MemberTraits<F>::Ret;
    return [fn](C& self, A... a) -> R { return (self.*fn)(std::forward<A>(a)...); };
  }
  // A reference result (an event) lives in the node: it keeps its parent object alive.
  template <class F>
  static constexpr py::return_value_policy policy_for() {
    return std::is_lvalue_reference_v<typename MemberTraits<F>::Ret> ? py::return_value_policy::reference_internal
                                                                     : py::return_value_policy::automatic;
  }
  // The member as a function object for properties, with the interpreter lock released around
  // the call when asked.
  template <class F>
  static py::cpp_function wrap(F fn, Lock lock) {
    if (lock == Lock::Release)
      return py::cpp_function(lambda(fn), policy_for<F>(), py::call_guard<py::gil_scoped_release>());
    return py::cpp_function(lambda(fn), policy_for<F>());
  }

  template <class F, std::size_t... I>
  void def_with_args(const std::string& py, F fn, Lock lock, const std::vector<std::string>& names,
                     const std::string& doc, std::index_sequence<I...>) {
    if (names.size() != sizeof...(I))
      throw std::logic_error(std::string(handle_) + "." + py + ": the keyword names do not match the arguments");
    def_member(py, fn, lock, py::arg(names[I].c_str())..., doc.c_str());
  }

  // A method over the member function, with the interpreter lock released around the call when
  // asked.
  template <class F, class... Extra>
  void def_member(const std::string& py, F fn, Lock lock, const Extra&... extra) {
    if (lock == Lock::Release)
      cls_.def(py.c_str(), lambda(fn), policy_for<F>(), py::call_guard<py::gil_scoped_release>(), extra...);
    else
      cls_.def(py.c_str(), lambda(fn), policy_for<F>(), extra...);
  }

  template <class Params, std::size_t... I>
  static void add_param_lines(std::vector<std::string>& lines, const std::vector<std::string>& names,
                              std::index_sequence<I...>) {
    ((lines.push_back(":param " + py_type_name<std::tuple_element_t<I, Params>>() + " " +
                      (I < names.size() ? names[I] : std::string("arg")) + ": " +
                      describe(I < names.size() ? names[I] : std::string("arg")) + ".")),
     ...);
  }

  std::string python_name(const MemberRule* rule, std::string fallback) const {
    return rule && !rule->name.empty() ? std::string(rule->name) : std::move(fallback);
  }
  std::string property_doc(const MemberRule* rule, std::string_view member, const char* access,
                           const std::string& type) const {
    std::vector<std::string> lines;
    if (rule && !rule->doc.empty())
      lines = split_lines(rule->doc);
    else
      lines.push_back(describe(member) + ".");
    lines.insert(lines.end(), {"", std::string(":access: ") + access, ":type: " + type});
    return doc_lines(lines);
  }
  static std::vector<std::string> argument_names(std::string_view args) { return keyword_names(args); }
  static std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
      const auto nl = text.find('\n');
      lines.emplace_back(text.substr(0, nl));
      text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    return lines;
  }

  DriverClass<C>& cls_;
  std::string_view handle_;
};

// Binds every row of C's members.def entry to `cls` by the rules above, in row order, with the
// exceptions of the member rule table.
template <class C>
void bind_rows(DriverClass<C>& cls) {
  RowBinder<C> binder(cls);
  Orvix::members::visit_rows(binder, std::type_identity<C>{});
}

}  // namespace Morvane::OstrelLibraries::Python
