#include "bridge/jni/jni_host.hpp"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "bridge/jni/utf16.hpp"

namespace pp {

namespace {

// Deletes a local reference when it goes out of scope. A thread attached from native code
// has no Java frame to pop, so its local references would otherwise pile up for ever.
template <typename Ref>
class LocalRef {
 public:
  LocalRef(JNIEnv* env, Ref ref) : env_(env), ref_(ref) {}
  LocalRef(LocalRef&& other) noexcept
      : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;
  LocalRef& operator=(LocalRef&&) = delete;
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  Ref ref_;
};

// Detaches the thread on exit when this code attached it; a thread that exits attached
// stays registered with the VM for good.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm) vm->DetachCurrentThread();
  }
};

jint attach(JavaVM* vm, JNIEnv** env) {
#if defined(__ANDROID__)
  return vm->AttachCurrentThread(env, nullptr);
#else
  return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// "(" + n times "Ljava/lang/String;" + ")V" gives n; anything else none.
std::optional<std::size_t> stringParameterCount(std::string_view signature) {
  constexpr std::string_view kString = "Ljava/lang/String;";
  if (signature.size() < 3 || signature.front() != '(' || !signature.ends_with(")V")) {
    return std::nullopt;
  }
  std::string_view params = signature.substr(1, signature.size() - 3);
  std::size_t count = 0;
  for (; !params.empty(); ++count) {
    if (!params.starts_with(kString)) return std::nullopt;
    params.remove_prefix(kString.size());
  }
  return count;
}

LocalRef<jstring> newJavaString(JNIEnv* env, const std::string& utf8) {
  const std::u16string utf16 = utf8ToUtf16(utf8);
  static_assert(sizeof(jchar) == sizeof(char16_t));
  return {env, env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                              static_cast<jsize>(utf16.size()))};
}

// A failed lookup leaves NoClassDefFoundError or NoSuchMethodError pending, a string the
// heap had no room for OutOfMemoryError. Almost any JNI call made with it pending is
// undefined, and the caller was promised a silent no-op, so it is dropped at once.
void discardPendingException(JNIEnv* env) {
  env->ExceptionClear();
}

// An exception the host method threw is the host's bug, not ours: it is printed for
// whoever reads the log and cleared so the next call starts clean.
void containHostException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  env->ExceptionDescribe();
  env->ExceptionClear();
}

}  // namespace

JNIEnv* JniHost::envOfThisThread() const {
  JNIEnv* env = nullptr;
  const jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (state == JNI_OK) return env;
  if (state != JNI_EDETACHED || attach(vm_, &env) != JNI_OK) return nullptr;
  thread_local AttachedThread attached;
  attached.vm = vm_;
  return env;
}

bool JniHost::callStaticVoid(std::string_view classPath, std::string_view method,
                             std::string_view signature, std::span<const std::string> args) {
  const std::optional<std::size_t> parameters = stringParameterCount(signature);
  if (!parameters || *parameters != args.size()) return false;
  JNIEnv* env = envOfThisThread();
  if (!env) return false;

  const LocalRef<jclass> hostClass(env, env->FindClass(std::string(classPath).c_str()));
  if (!hostClass) {
    discardPendingException(env);
    return false;
  }
  const jmethodID id = env->GetStaticMethodID(hostClass.get(), std::string(method).c_str(),
                                              std::string(signature).c_str());
  if (!id) {
    discardPendingException(env);
    return false;
  }

  std::vector<LocalRef<jstring>> strings;
  std::vector<jvalue> values;
  strings.reserve(args.size());
  values.reserve(args.size());
  for (const std::string& arg : args) {
    strings.push_back(newJavaString(env, arg));
    if (!strings.back()) {
      discardPendingException(env);
      return false;
    }
    jvalue value{};
    value.l = strings.back().get();
    values.push_back(value);
  }
  env->CallStaticVoidMethodA(hostClass.get(), id, values.data());
  containHostException(env);
  return true;
}

}  // namespace pp
