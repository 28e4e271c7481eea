// The main menu's export (object 28) and import (29) items and the message wrapper of the import. They exist only
// where the platform's storage extension offers a storage access framework: elsewhere the export item removes both at
// creation and the four items above close up by 80 pixels. The extension's operations are reached through the
// extension placeholders; its results are polled three steps after each request.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

#include <string>

namespace
{
constexpr int kOsAndroid = 4;
constexpr double kNoDialog = -1;
// At most this many lines plus one are read from the slot's file for an export.
constexpr int kMaxLines = 10000;

bool OnAndroid(CInstance* self)
{
    return Menu_OsType(self) == kOsAndroid;
}
const RValue& Spanish()
{
    return Unit_Global(Slot::is_spanish);
}
void DrawItem(CInstance* self, CInstance* other)
{
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Call_draw_text_ext(self, other, Menu_X(self), Menu_Y(self) - 5, Unit_Slot(self, Slot::str_label), 14, 1000);
    Menu_DrawGlyph(self, other);
}
void ShowMessage(CInstance* self, CInstance* other, const RValue& text)
{
    Unit_CallScript(ovl_Script_show_message_async_2, self, other, text);
}
} // namespace

// A message that does not wait: the platform's own on Android, the storage extension's elsewhere.
RValue& ovl_Script_show_message_async_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    if (OnAndroid(self))
        Call_show_message_async(self, other, Unit_Arg(args, 0));
    else
        Call_extension_stubfunc_real(self, other, Unit_Arg(args, 0), Spanish());
    return result;
}

// ---- export (object 28)

void ovl_Object_obj_backup_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const bool available = OnAndroid(self) && Unit_True(Call_extension_stubfunc_real(self, other));
    if (!available)
    {
        for (int item : {Obj::obj_survival, Obj::obj_zombie_menu, Obj::obj_custom, Obj::obj_settings})
            for (CUnitWith w(self, other, item); w.Next();)
                Unit_Set(w.Self(), BuiltinVar::y, CUnitValue(Menu_Y(w.Self()) + 80));
        Call_instance_destroy(self, other);
        for (CUnitWith w(self, other, Obj::obj_restore); w.Next();)
            Call_instance_destroy(w.Self(), w.Other());
    }
    frame.Line(2);
    Menu_Select(self, 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Exportar#archivo", "Export Save"));
    Unit_Slot(self, Slot::str_no_SAF) = CUnitValue(
        Menu_Text("La función de exportación / importación no es compatible con su dispositivo.## Su dispositivo no "
                  "tiene Storage Access Framework.",
                  "The export/import feature is not supported on your device.##Your device doesn't have the Storage "
                  "Access Framework."));
    Unit_Slot(self, Slot::str_export_file_name) =
        CUnitValue(Menu_Text("Kestrova archivo guardado ", "Kestrova Save File "));
}

void ovl_Object_obj_backup_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Menu_StepMoves(self, false, 0, 3) && Menu_Flag(Slot::button_pressed)) Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_backup_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_restore);
}

void ovl_Object_obj_backup_Alarm_3(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_settings);
}

void ovl_Object_obj_backup_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_backup_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

// The export: the slot's file read whole and handed to the extension with a suggested name.
void ovl_Object_obj_backup_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue file = Call_file_text_open_read(self, other, Menu_SlotFile());
    frame.Line(2);
    std::string text;
    for (int lines = 0; !Unit_True(Call_file_text_eof(self, other, file));)
    {
        text += Unit_TextOf(Call_file_text_readln(self, other, file));
        if (++lines > kMaxLines) break;
    }
    frame.Line(3);
    const char* user = Unit_TextOf(Unit_Global(Slot::user));
    const std::string number = *user != '\0' ? user : "1";
    frame.Line(4);
    const std::string name = std::string(Unit_TextOf(Unit_Slot(self, Slot::str_export_file_name))) + number;
    Call_extension_stubfunc_real(self, other, text.c_str(), name.c_str(), Spanish());
    frame.Line(5);
    Call_file_text_close(self, other, file);
    frame.Line(6);
    Menu_SetAlarm(self, 2, 3);
}

// One step after the export request: nothing to do.
void ovl_Object_obj_backup_Alarm_1(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
}

void ovl_Object_obj_backup_Alarm_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_TextEquals(Call_extension_stubfunc_string(self, other), "noSAF"))
        Call_show_message_async(self, other, Unit_Slot(self, Slot::str_no_SAF));
}

void ovl_Object_obj_backup_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    DrawItem(self, other);
}

// ---- import (object 29)

void ovl_Object_obj_restore_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    Unit_Slot(self, Slot::dlgImport) = CUnitValue(kNoDialog);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Importar#archivo", "Import Save"));
    Unit_Slot(self, Slot::str_not_valid) =
        CUnitValue(Menu_Text("¡El archivo no es un archivo guardado válido para este juego! No se realizaron cambios.",
                             "The file is not a valid save file for this game! No changes made."));
    Unit_Slot(self, Slot::str_cant_load_file) =
        CUnitValue(Menu_Text("No se pudo cargar el archivo.", "The file could not be loaded."));
    Unit_Slot(self, Slot::str_to_import) =
        CUnitValue(Menu_Text("La importación de este archivo guardado sobrescribirá el actual. ¿Quieres importarlo?",
                             "Importing this backup will overwrite your current save. Do you want to import it?"));
}

void ovl_Object_obj_restore_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Menu_StepMoves(self, false, 1, 0) && Menu_Flag(Slot::button_pressed)) Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_restore_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_backup);
}

void ovl_Object_obj_restore_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Menu_Exists(self, other, Obj::obj_survival)) Menu_SelectAll(Obj::obj_survival);
    Menu_Select(self, 0);
}

void ovl_Object_obj_restore_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_restore_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

// The import request: the extension lets the player choose a file; its result is read three steps later.
void ovl_Object_obj_restore_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (OnAndroid(self))
        Call_extension_stubfunc_real(self, other, Menu_SlotFile(), Spanish());
    else
        Call_extension_stubfunc_real(self, other, Spanish());
    frame.Line(2);
    Menu_SetAlarm(self, 2, 3);
}

// The import result: a save of this game (its marker set) is asked about; the result words show their messages.
void ovl_Object_obj_restore_Alarm_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::result) = Call_extension_stubfunc_string(self, other);
    const CUnitValue result = Unit_Slot(self, Slot::result);
    frame.Line(2);
    if (!Unit_TextEquals(result, "empty") && !Unit_TextEquals(result, "canceled") &&
        !Unit_TextEquals(result, "error") && !Unit_TextEquals(result, "noSAF"))
    {
        Call_ini_open_from_string(self, other, Call_base64_decode(self, other, result));
        const CUnitValue marker = Call_ini_read_real(self, other, "Info", "Brenwick.Kestrova", 0);
        if (Unit_Equals(marker, 0))
            ShowMessage(self, other, Unit_Slot(self, Slot::str_not_valid));
        else
            Unit_Slot(self, Slot::dlgImport) =
                Call_show_question_async(self, other, Unit_Slot(self, Slot::str_to_import));
        Call_ini_close(self, other);
        return;
    }
    frame.Line(3);
    if (Unit_TextEquals(result, "error"))
        ShowMessage(self, other, Unit_Slot(self, Slot::str_cant_load_file));
    else if (Unit_TextEquals(result, "noSAF"))
        Call_show_message_async(self, other, Unit_GetSlotByTarget(Obj::obj_backup, Slot::str_no_SAF));
}

// Set one step after the import result in the original flow; nothing observes it.
void ovl_Object_obj_restore_Alarm_3(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
}

// Never set by any event.
void ovl_Object_obj_restore_Alarm_4(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
}

// The answer of the import question: yes writes the imported text over the current slot and restarts the game.
void ovl_Object_obj_restore_Other_63(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue map = Unit_Get(self, BuiltinVar::async_load);
    const CUnitValue id = Call_ds_map_find_value(self, other, map, "id");
    if (Unit_Compare(id, Unit_Slot(self, Slot::dlgImport)) != 0) return;
    frame.Line(2);
    if (Unit_True(Call_ds_map_find_value(self, other, map, "status")))
    {
        const CUnitValue file = Call_file_text_open_write(self, other, Menu_SlotFile());
        Call_file_text_write_string(self, other, file, Unit_Slot(self, Slot::result));
        Call_file_text_close(self, other, file);
        Unit_CallScript(ovl_Script_audio_stop_all_2, self, other);
        Call_game_restart(self, other);
    }
    frame.Line(3);
    Unit_Slot(self, Slot::dlgImport) = CUnitValue(kNoDialog);
}

void ovl_Object_obj_restore_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    DrawItem(self, other);
}
