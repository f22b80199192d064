// The texts that install_mod answers with (UTF-8).
#pragma once

#include <string_view>

namespace vsi {

// The text of a successful run, returned through CommandResult::ok.
inline constexpr std::string_view install_success_text = "تم تثبيت التعريب بنجاح!";
// The answer when the given path does not exist.
inline constexpr std::string_view game_path_invalid_text = "مسار اللعبة غير صحيح أو الملف غير موجود";
inline constexpr std::string_view no_valid_package_text = "لم يتم العثور على حزمة Godot PCK صالحة داخل اللعبة";
// Both prefixes end in ": " because an error text is appended after them.
inline constexpr std::string_view backup_create_failed_prefix = "فشل في إنشاء النسخة الاحتياطية: ";
inline constexpr std::string_view backup_restore_failed_prefix = "فشل في استعادة النسخة الاحتياطية: ";

}  // namespace vsi
