// The settings table: every persistent setting of the system with its
// section, key, kind, default and whether it is stored. One row per setting:
//
//   X(place, access, section, key, kind, default, stored)
//
// place: Miembro for a setting that is a member of TConfig named `access`;
//        Compuesto for one held by a composite member, reached as `access`.
// kind:  Entero, Color (integers; colours are 0x00BBGGRR), Bool, Real,
//        Texto, Secreto (the password: kept in the secret store), Fuente,
//        Fecha (date-time), DifTemps (time difference), Lista (10 texts).
// stored: false for a setting that never reads or writes a store.
//
// TConfig declares its members from this table (TConfig.h) and the table of
// descriptors that walks every row is built from it (Tabla_Config.cpp).
// The port profiles Com/config0, Com/config1, ... are not rows: their
// number is Com/total_puertos (TConfigPuerto.h).
#pragma once

#define LURMA_TABLA_CONFIG(X) \
  /* General */ \
  X(Miembro, General_Path_EXE, "General", "Path_EXE", Texto, "", true) \
  X(Miembro, General_num_idioma, "General", "num_idioma", Entero, -1, true) \
  X(Miembro, General_voice, "General", "voice", Entero, 1, true) \
  X(Miembro, General_idc_driver, "General", "idc_driver", Entero, -1, true) \
  X(Miembro, General_Scan_Trks_Wpts_Rtes, "General", "Scan_Trks_Wpts_Rtes", Bool, true, true) \
  /* Files */ \
  X(Miembro, Files_Recent_Cities, "Files", "Recent_Cities", Lista, "", true) \
  X(Compuesto, Ficheros_Recientes, "Files", "Recent", Lista, "", true) \
  X(Compuesto, Ficheros_Recientes.Files_Last_Track, "Files", "Last_Track", Texto, "", true) \
  X(Compuesto, Ficheros_Recientes.Files_Last_Marks, "Files", "Last_Marks", Texto, "", true) \
  X(Compuesto, Ficheros_Recientes.Files_Last_Maps, "Files", "Last_Maps", Texto, "", true) \
  /* Com */ \
  X(Compuesto, Puertos.Com_Num_Puerto_Extra, "Com", "Num_Puerto_Extra", Entero, -1, true) \
  X(Compuesto, Puertos.Com_ActivateMovingMap_at_Start, "Com", "ActivateMovingMap_at_Start", Bool, false, true) \
  X(Compuesto, Puertos.Com_total_puertos, "Com", "total_puertos", Entero, 1, true) \
  X(Miembro, Com_Comm_Fast_Garmin, "Com", "Comm_Fast_Garmin", Bool, true, true) \
  X(Miembro, Com_Comm_Timeout_Chars2, "Com", "Comm_Timeout_Chars2", Entero, 100, true) \
  X(Miembro, Com_Comm_Timeout_Garmin, "Com", "Comm_Timeout_Garmin", Entero, 500, true) \
  X(Miembro, Com_Comm_NNEA_Timeout, "Com", "Comm_NNEA_Timeout", Entero, 2000, true) \
  X(Miembro, Com_Fix_Competino_Bug_114, "Com", "Fix_Competino_Bug_114", Bool, true, true) \
  X(Miembro, Com_Comm_GPS_time_difference, "Com", "Comm_GPS_time_difference", Real, 13.0, true) \
  X(Miembro, Com_Comm_TimeWait_Galileo, "Com", "Comm_TimeWait_Galileo", Entero, 800, true) \
  X(Miembro, Com_Comm_Register_All, "Com", "Comm_Register_All", Bool, false, true) \
  X(Miembro, Com_Shutdown_GPS_at_end, "Com", "Shutdown_GPS_at_end", Bool, false, true) \
  X(Miembro, Com_Last_Autodetect_Protocol, "Com", "Last_Autodetect_Protocol", Entero, 0, true) \
  X(Miembro, Com_Id_bluetooth, "Com", "Id_bluetooth", Texto, "", true) \
  X(Miembro, Com_Id_bluetooth_uuid, "Com", "Id_bluetooth_uuid", Texto, "", true) \
  X(Miembro, Com_Id_bluetooth_class, "Com", "Id_bluetooth_class", Entero, 0, true) \
  X(Miembro, Com_Id_bluetooth_port, "Com", "Id_bluetooth_port", Entero, 0, true) \
  /* Balizas */ \
  X(Miembro, Balizas_Fuente, "Balizas", "Fuente", Fuente, "@", true) \
  X(Miembro, Balizas_Color, "Balizas", "Color", Color, 0x0000FF, true) \
  X(Miembro, Balizas_Color_Fondo, "Balizas", "Color_Fondo", Color, 0xFFFFFF, true) \
  X(Miembro, Balizas_Texto_Transp, "Balizas", "Texto_Transp", Bool, true, true) \
  X(Miembro, Balizas_Simbolo, "Balizas", "Simbolo", Texto, "Waypoint", true) \
  X(Miembro, Balizas_TextPos, "Balizas", "TextPos", Entero, 0, true) \
  X(Miembro, Balizas_PresentationMode, "Balizas", "PresentationMode", Entero, -1, true) \
  X(Miembro, Balizas_Mode_Sending_Names, "Balizas", "Mode_Sending_Names", Entero, 0, true) \
  X(Miembro, Balizas_Multiples_WaypointFiles, "Balizas", "Multiples_WaypointFiles", Bool, false, true) \
  X(Miembro, Balizas_Circle_Color, "Balizas", "Circle_Color", Color, 0xFF0000, true) \
  X(Miembro, Balizas_Circle_Thinkness, "Balizas", "Circle_Thinkness", Entero, 1, true) \
  X(Miembro, Balizas_Draw_Circle, "Balizas", "Draw_Circle", Bool, true, true) \
  X(Miembro, Balizas_Default_Wpt_Name, "Balizas", "Default_Wpt_Name", Texto, "wpt", true) \
  X(Miembro, Balizas_Wpt_Icon_Scale, "Balizas", "Wpt_Icon_Scale", Real, 1.0, true) \
  /* Graficas */ \
  X(Miembro, Graficas_Fuente, "Graficas", "Fuente", Fuente, "@", true) \
  X(Miembro, Graficas_Estilo, "Graficas", "Estilo", Entero, 0, true) \
  X(Miembro, Graficas_Autosize, "Graficas", "Autosize", Bool, true, true) \
  X(Miembro, Graficas_ParamX_Graficas, "Graficas", "ParamX_Graficas", Entero, -1, true) \
  X(Miembro, Graficas_Background, "Graficas", "Background", Color, 0xFFFFFF, true) \
  X(Miembro, Graficas_Background2, "Graficas", "Background2", Color, 0xC0C0C0, true) \
  X(Miembro, Graficas_IgnorarDia, "Graficas", "IgnorarDia", Entero, 0, true) \
  X(Miembro, Graficas_CamposExtra, "Graficas", "CamposExtra", Bool, false, true) \
  X(Miembro, Graficas_Leyenda, "Graficas", "Leyenda", Bool, false, true) \
  X(Miembro, Graficas_Gradient, "Graficas", "Gradient", Bool, true, true) \
  X(Miembro, Graficas_ActivaBackImage, "Graficas", "ActivaBackImage", Bool, false, true) \
  X(Miembro, Graficas_BackImage, "Graficas", "BackImage", Texto, "", true) \
  /* Campos */ \
  X(Miembro, Campos_Colorear, "Campos", "Colorear", Entero, -1, true) \
  X(Miembro, Campos_ModoAutomatico, "Campos", "ModoAutomatico", Entero, 0, true) \
  X(Miembro, Campos_Graficas, "Campos", "Graficas", Texto, "6,", true) \
  X(Miembro, Campos_Campos_Hint_Track, "Campos", "Campos_Hint_Track", Texto, "34,35,6,15,", true) \
  X(Miembro, Campos_Campos_Lista_Tracks, "Campos", "Campos_Lista_Tracks", Texto, "149,133,101,102,108,109,110,", true) \
  X(Miembro, Campos_Campos_Lista_Tramos, "Campos", "Campos_Lista_Tramos", Texto, "", true) \
  X(Miembro, Campos_Campos_Lista_Waypoints, "Campos", "Campos_Lista_Waypoints", Texto, "", true) \
  /* Mapa */ \
  X(Miembro, Mapa_Pintar_RecuadrosMapas, "Mapa", "Pintar_RecuadrosMapas", Bool, true, true) \
  X(Miembro, Mapa_Num_Max_Mapas, "Mapa", "Num_Max_Mapas", Entero, 2, true) \
  X(Miembro, Mapa_Pintar_mapas_halftone, "Mapa", "Pintar_mapas_halftone", Bool, true, true) \
  X(Miembro, Mapa_Dems_as_Maps, "Mapa", "Dems_as_Maps", Bool, true, true) \
  X(Miembro, Mapa_ShowPOIs_on_Map, "Mapa", "ShowPOIs_on_Map", Bool, true, true) \
  X(Miembro, Mapa_Pintar_en_BitmapBase, "Mapa", "Pintar_en_BitmapBase", Bool, true, true) \
  X(Miembro, Mapa_Index_Map, "Mapa", "Index_Map", Texto, "", true) \
  X(Miembro, Mapa_Num_Total_Maps, "Mapa", "Num_Total_Maps", Entero, 1, true) \
  X(Miembro, Mapa_Maximum_MegaRAM_for_Maps, "Mapa", "Maximum_MegaRAM_for_Maps", Entero, 0, true) \
  X(Miembro, Mapa_Maximum_MegaRAM_Cache_Maps_v25, "Mapa", "Maximum_MegaRAM_Cache_Maps_v25", Entero, 3, true) \
  X(Miembro, Mapa_Num_Map_Download, "Mapa", "Num_Map_Download", Entero, 1, true) \
  X(Miembro, Mapa_Resolucion_Pant_mmPIX, "Mapa", "Resolucion_Pant_mmPIX", Real, 0.48, true) \
  X(Miembro, Mapa_Scan_forMaps_Interval, "Mapa", "Scan_forMaps_Interval", DifTemps, (TDifTemps(86400.0)), true) \
  X(Miembro, Mapa_LastTime_Scan_forMaps, "Mapa", "LastTime_Scan_forMaps", Fecha, (TTemps(2000, 1, 1, 0, 0, 0)), true) \
  X(Miembro, Mapa_Scan_forMaps_NextTime, "Mapa", "Scan_forMaps_NextTime", Bool, false, true) \
  /* Colores */ \
  X(Miembro, Colores_Rutas, "Colores", "Rutas", Color, 0xFF0000, true) \
  X(Miembro, Colores_Color_Marco_Mapas, "Colores", "Color_Marco_Mapas", Color, 0x505050, true) \
  X(Miembro, Colores_Color_Fondo_Mapa, "Colores", "Color_Fondo_Mapa", Color, (static_cast<int32_t>(TColorIG::Blanco().Valor())), true) \
  X(Miembro, Colores_Color_Routing, "Colores", "Color_Routing", Color, 0x00FF00, true) \
  X(Miembro, Colores_Color_Track_Suelo, "Colores", "Color_Track_Suelo", Color, (static_cast<int32_t>(TColorIG::Gris().Valor())), true) \
  X(Miembro, Colores_Basic__Colors, "Colores", "Basic__Colors", Texto, "000000,FFFFFF,FF0000,00FF00,0000FF,FFFF00,FF00FF,00FFFF,770000,007700,000077,777700,770077,007777", true) \
  /* Windows */ \
  X(Miembro, Windows_Ver_Hints_Mapa, "Windows", "Ver_Hints_Mapa", Bool, true, true) \
  X(Miembro, Windows_Mostrar_Aviso_Comm, "Windows", "Mostrar_Aviso_Comm", Bool, true, true) \
  X(Miembro, Windows_Mostrar_Aviso_Cerrar, "Windows", "Mostrar_Aviso_Cerrar", Bool, true, true) \
  X(Miembro, Windows_Show_Warning, "Windows", "Show_Warning", Bool, true, true) \
  X(Miembro, Windows_Form_Font, "Windows", "Form_Font", Fuente, "@", true) \
  X(Miembro, Windows_WindowsMaximizeModePl, "Windows", "WindowsMaximizeModePl", Entero, 1, true) \
  X(Miembro, Windows_Cargar_Ultimos_Objetos, "Windows", "Cargar_Ultimos_Objetos", Bool, true, true) \
  X(Miembro, Windows_Cargar_Mapa_Unico, "Windows", "Cargar_Mapa_Unico", Bool, false, true) \
  X(Miembro, Windows_Last_Open_Format, "Windows", "Last_Open_Format", Entero, 2, true) \
  X(Miembro, Windows_Vision_Nocturna, "Windows", "Vision_Nocturna", Bool, false, true) \
  X(Miembro, Windows_Vision_Nocturna_Auto, "Windows", "Vision_Nocturna_Auto", Bool, false, true) \
  X(Miembro, Windows_Extra_Toolbar, "Windows", "Extra_Toolbar", Bool, true, true) \
  X(Miembro, Windows_LurmaPocket_Page, "Windows", "LurmaPocket_Page", Entero, 1, true) \
  X(Miembro, Windows_WinPolivalenteVisible, "Windows", "WinPolivalenteVisible", Bool, true, true) \
  X(Miembro, Windows_UISkin_Name, "Windows", "UISkin_Name", Texto, "default.lskin", true) \
  X(Miembro, Windows_ScreenSaveBatsMode, "Windows", "ScreenSaveBatsMode", Entero, 0, true) \
  X(Miembro, Windows_ScreenSaveBatsTimer, "Windows", "ScreenSaveBatsTimer", Entero, 180, true) \
  /* Coordenadas */ \
  X(Miembro, Coordenadas_Datum, "Coordenadas", "Datum", Entero, 0, true) \
  X(Miembro, Coordenadas_Sistema, "Coordenadas", "Sistema", Entero, 1, true) \
  X(Miembro, Coordenadas_Sistema_Guardar, "Coordenadas", "Sistema_Guardar", Entero, 1, true) \
  X(Miembro, Coordenadas_Modo_Grados_Min_Seg, "Coordenadas", "Modo_Grados_Min_Seg", Entero, 1, true) \
  X(Miembro, Coordenadas_Precision_Display, "Coordenadas", "Precision_Display", Entero, 0, true) \
  X(Miembro, Coordenadas_Default_Projection, "Coordenadas", "Default_Projection", Texto, "19,Automatic,0", true) \
  /* Directorios */ \
  X(Miembro, Directorios_Vuelos, "Directorios", "Vuelos", Texto, ".", true) \
  X(Miembro, Directorios_Balizas, "Directorios", "Balizas", Texto, ".", true) \
  X(Miembro, Directorios_Rutas, "Directorios", "Rutas", Texto, ".", true) \
  X(Miembro, Directorios_Perfiles, "Directorios", "Perfiles", Texto, "", true) \
  X(Miembro, Directorios_IconsPlay, "Directorios", "IconsPlay", Texto, ".", true) \
  X(Miembro, Directorios_Relieves, "Directorios", "Relieves", Texto, ".", true) \
  X(Miembro, Directorios_Temporal, "Directorios", "Temporal", Texto, ".", true) \
  X(Miembro, Directorios_Vuelos_moving_map, "Directorios", "Vuelos_moving_map", Texto, ".", true) \
  X(Miembro, Directorios_Fotos, "Directorios", "Fotos", Texto, ".", true) \
  X(Miembro, Directorios_dir_icons_movingmap_3, "Directorios", "dir_icons_movingmap_3", Texto, "movingmap.zip", false) \
  X(Miembro, Directorios_IconosBalizas_Tot_2, "Directorios", "IconosBalizas_Tot_2", Texto, ".", false) \
  X(Miembro, Directorios_IconosBalizas_Combo_2, "Directorios", "IconosBalizas_Combo_2", Texto, "garmin.zip", false) \
  X(Miembro, Directorios_CouseTrackIcons_3, "Directorios", "CouseTrackIcons_3", Texto, "garmin_edge.zip", false) \
  X(Miembro, Directorios_num_temp, "Directorios", "num_temp", Entero, 1, true) \
  X(Compuesto, Directorios_Mapas.Directorios_Maps2, "Directorios", "Maps2", Texto, "", true) \
  X(Miembro, Directorios_Dir_Mapas_Marcos, "Directorios", "Dir_Mapas_Marcos", Texto, "", true) \
  X(Miembro, Directorios_CacheWebMaps, "Directorios", "CacheWebMaps", Texto, ".", true) \
  X(Miembro, Directorios_MaxCacheWebMaps, "Directorios", "MaxCacheWebMaps", Entero, 100, true) \
  X(Miembro, Directorios_use_cache_webmaps, "Directorios", "use_cache_webmaps", Bool, false, true) \
  /* TiempoReal */ \
  X(Miembro, TiempoReal_Intervalo_Grabacion, "TiempoReal", "Intervalo_Grabacion", Entero, 2, true) \
  X(Miembro, TiempoReal_Pixels_Linea_Proa, "TiempoReal", "Pixels_Linea_Proa", Entero, 2000, true) \
  X(Miembro, TiempoReal_Radio_Anillo_Variable, "TiempoReal", "Radio_Anillo_Variable", Real, 5000.0, true) \
  X(Miembro, TiempoReal_Radio_Anillo_Fijo, "TiempoReal", "Radio_Anillo_Fijo", Real, 0.0, true) \
  X(Miembro, TiempoReal_Nom_Track_MovingMap, "TiempoReal", "Nom_Track_MovingMap", Texto, "movingmap.trk", true) \
  X(Miembro, TiempoReal_Nom_Bitmap_MovingMap, "TiempoReal", "Nom_Bitmap_MovingMap", Texto, "A1_red.bmp", true) \
  X(Miembro, TiempoReal_GravarTrack_MovingMap, "TiempoReal", "GravarTrack_MovingMap", Bool, true, true) \
  X(Miembro, TiempoReal_TrackUp_MovingMap, "TiempoReal", "TrackUp_MovingMap", Bool, true, true) \
  X(Miembro, TiempoReal_CambioMapa_MovingMap, "TiempoReal", "CambioMapa_MovingMap", Entero, 1, true) \
  X(Miembro, TiempoReal_Usar_Anillo_Variable, "TiempoReal", "Usar_Anillo_Variable", Bool, false, true) \
  X(Miembro, TiempoReal_CenterMode_MovingMap, "TiempoReal", "CenterMode_MovingMap", Entero, 2, true) \
  X(Miembro, TiempoReal_Autozoom_MovingMap, "TiempoReal", "Autozoom_MovingMap", Bool, false, true) \
  X(Miembro, TiempoReal_Autozoom_Scale_0Kmh, "TiempoReal", "Autozoom_Scale_0Kmh", Real, 0.0, true) \
  X(Miembro, TiempoReal_Autozoom_Scale_100Kmh, "TiempoReal", "Autozoom_Scale_100Kmh", Real, 0.0, true) \
  X(Miembro, TiempoReal_Espesor_m_Track_MovingMap, "TiempoReal", "Espesor_m_Track_MovingMap", Real, 2.0, true) \
  X(Miembro, TiempoReal_Voice_Message_GPS_Connect, "TiempoReal", "Voice_Message_GPS_Connect", Bool, true, true) \
  X(Miembro, TiempoReal_Time_To_Recenter, "TiempoReal", "Time_To_Recenter", Entero, 10, true) \
  X(Miembro, TiempoReal_Dist_To_Recalc_OnRoad, "TiempoReal", "Dist_To_Recalc_OnRoad", Entero, 50, true) \
  X(Miembro, TiempoReal_Time_To_Recalc_OnRoad, "TiempoReal", "Time_To_Recalc_OnRoad", Entero, 4, true) \
  X(Miembro, TiempoReal_Campos_Status_MovingMap, "TiempoReal", "Campos_Status_MovingMap", Texto, "21,41,300,22,308,", true) \
  X(Miembro, TiempoReal_Campos_Status_MovingMap2__Air, "TiempoReal", "Campos_Status_MovingMap2__Air", Texto, "21,306,58,62,41,37,63,", true) \
  X(Miembro, TiempoReal_Campos_Status_MovingMap2_Land, "TiempoReal", "Campos_Status_MovingMap2_Land", Texto, "21,41,22,19,64,65,59,313", true) \
  X(Miembro, TiempoReal_ViewTrackRecordingPoints, "TiempoReal", "ViewTrackRecordingPoints", Entero, 3000, true) \
  X(Miembro, TiempoReal_View_Wind_Arrow, "TiempoReal", "View_Wind_Arrow", Bool, true, true) \
  X(Miembro, TiempoReal_Modo_Intervalo_Grabacion, "TiempoReal", "Modo_Intervalo_Grabacion", Entero, 0, true) \
  X(Miembro, TiempoReal_Intervalo_Grabacion_Dist, "TiempoReal", "Intervalo_Grabacion_Dist", Real, 100.0, true) \
  X(Miembro, TiempoReal_Avisar_Apend_Track, "TiempoReal", "Avisar_Apend_Track", Bool, true, true) \
  X(Miembro, TiempoReal_AskMovingMapTrackName, "TiempoReal", "AskMovingMapTrackName", Bool, false, true) \
  X(Miembro, TiempoReal_Numero_Anillos_Variable, "TiempoReal", "Numero_Anillos_Variable", Entero, 1, true) \
  X(Miembro, TiempoReal_Mostrar_Radio_Giro, "TiempoReal", "Mostrar_Radio_Giro", Bool, false, true) \
  X(Miembro, TiempoReal_Mostrar_Vectores_Vel_Accel, "TiempoReal", "Mostrar_Vectores_Vel_Accel", Bool, false, true) \
  X(Miembro, TiempoReal_Usar_Anillo_Fijo, "TiempoReal", "Usar_Anillo_Fijo", Bool, true, true) \
  X(Miembro, TiempoReal_Usar_Paralelas_Proa, "TiempoReal", "Usar_Paralelas_Proa", Bool, true, true) \
  X(Miembro, TiempoReal_Espesor__Track_Movingmap, "TiempoReal", "Espesor__Track_Movingmap", Entero, 3, true) \
  X(Miembro, TiempoReal_ColorInicial__Movingmap, "TiempoReal", "ColorInicial__Movingmap", Color, 0x0000FF, true) \
  X(Miembro, TiempoReal_Prop_Desplazar_Movingmap, "TiempoReal", "Prop_Desplazar_Movingmap", Real, 0.15, true) \
  X(Miembro, TiempoReal_Tipo_Simulador_Movingmap, "TiempoReal", "Tipo_Simulador_Movingmap", Entero, 1, true) \
  X(Miembro, TiempoReal_Velocidad_Simulador, "TiempoReal", "Velocidad_Simulador", Real, 10.0, true) \
  X(Miembro, TiempoReal_Waypoint_Alarm, "TiempoReal", "Waypoint_Alarm", Bool, false, true) \
  X(Miembro, TiempoReal_Nombre_Fitx_Alarma, "TiempoReal", "Nombre_Fitx_Alarma", Texto, "", true) \
  X(Miembro, TiempoReal_Comanda_NMEA_MovingMap, "TiempoReal", "Comanda_NMEA_MovingMap", Texto, "", true) \
  X(Miembro, TiempoReal_Prohibir_Hibernar, "TiempoReal", "Prohibir_Hibernar", Bool, false, true) \
  X(Miembro, TiempoReal_Num_Mensajes_NMEA_Error, "TiempoReal", "Num_Mensajes_NMEA_Error", Entero, 50, true) \
  X(Miembro, TiempoReal_Track_Default_Simulador, "TiempoReal", "Track_Default_Simulador", Texto, "", true) \
  X(Miembro, TiempoReal_Usar_Linea_Proa, "TiempoReal", "Usar_Linea_Proa", Bool, true, true) \
  X(Miembro, TiempoReal_Usar_MultiColor_MovingMap, "TiempoReal", "Usar_MultiColor_MovingMap", Bool, true, true) \
  X(Miembro, TiempoReal_Elastic_Line, "TiempoReal", "Elastic_Line", Bool, false, true) \
  X(Miembro, TiempoReal_Always_Mobile_List, "TiempoReal", "Always_Mobile_List", Bool, false, true) \
  X(Miembro, TiempoReal_Cursor_Size, "TiempoReal", "Cursor_Size", Real, 1.0, true) \
  X(Miembro, TiempoReal_Mark_Home_WPT, "TiempoReal", "Mark_Home_WPT", Bool, false, true) \
  X(Miembro, TiempoReal_Animate_Extrapolating, "TiempoReal", "Animate_Extrapolating", Entero, 0, true) \
  X(Miembro, TiempoReal_XX_OffRoadOnRoadMode, "TiempoReal", "XX_OffRoadOnRoadMode", Entero, 0, false) \
  X(Miembro, TiempoReal_LastGPSPosition, "TiempoReal", "LastGPSPosition", Texto, "", true) \
  X(Miembro, TiempoReal_Vehicle_Type, "TiempoReal", "Vehicle_Type", Entero, 2, true) \
  X(Miembro, TiempoReal_Use_GPS_bearing, "TiempoReal", "Use_GPS_bearing", Bool, true, true) \
  X(Miembro, TiempoReal_DisconectGPSwhenStop, "TiempoReal", "DisconectGPSwhenStop", Bool, false, true) \
  X(Miembro, TiempoReal_ShowRADAR_alert, "TiempoReal", "ShowRADAR_alert", Bool, true, true) \
  X(Miembro, TiempoReal_PlayRADAR_alert, "TiempoReal", "PlayRADAR_alert", Bool, true, true) \
  X(Miembro, TiempoReal_DefaultRADAR_radius, "TiempoReal", "DefaultRADAR_radius", Real, 300.0, true) \
  X(Miembro, TiempoReal_SpeedAlertType, "TiempoReal", "SpeedAlertType", Entero, 2, true) \
  X(Miembro, TiempoReal_UserMaxSpeed, "TiempoReal", "UserMaxSpeed", Entero, -1, true) \
  X(Miembro, TiempoReal_Color_Lineas_Aux_MovingMap, "TiempoReal", "Color_Lineas_Aux_MovingMap", Color, 0x000000, true) \
  X(Miembro, TiempoReal_Color_Lineas_Aux_MovingMap_Invert, "TiempoReal", "Color_Lineas_Aux_MovingMap_Invert", Color, 0x000000, true) \
  X(Miembro, TiempoReal_Grosor_Lineas_Aux_MovingMap, "TiempoReal", "Grosor_Lineas_Aux_MovingMap", Entero, 1, true) \
  X(Miembro, TiempoReal_Total_Odometer, "TiempoReal", "Total_Odometer", Real, 0.0, true) \
  X(Miembro, TiempoReal_Total_Odometro_B, "TiempoReal", "Total_Odometro_B", Real, 0.0, true) \
  X(Miembro, TiempoReal_Use_Checksum_NMEA, "TiempoReal", "Use_Checksum_NMEA", Bool, true, true) \
  X(Miembro, TiempoReal_Modo_Pintar_Track_MovingMap, "TiempoReal", "Modo_Pintar_Track_MovingMap", Entero, 0, true) \
  X(Miembro, TiempoReal_Tiempo_Cola_Track_Movingmap, "TiempoReal", "Tiempo_Cola_Track_Movingmap", Real, 7200.0, true) \
  X(Miembro, TiempoReal_Select_Pintar_Track_MovingMap, "TiempoReal", "Select_Pintar_Track_MovingMap", Entero, 0, true) \
  X(Miembro, TiempoReal_Animacion_Retardada, "TiempoReal", "Animacion_Retardada", DifTemps, (TDifTemps(0.0)), true) \
  X(Miembro, TiempoReal_Tout_Reabrir_Puerto, "TiempoReal", "Tout_Reabrir_Puerto", Entero, 5000, true) \
  /* Zonas */ \
  X(Miembro, Zonas_Tipo_Relleno, "Zonas", "Tipo_Relleno", Entero, 0, true) \
  X(Miembro, Zonas_Color_Extremo, "Zonas", "Color_Extremo", Color, 0xC8640A, true) \
  X(Miembro, Zonas_Color_Relleno, "Zonas", "Color_Relleno", Color, 0x64C8FF, true) \
  /* Tracks */ \
  X(Miembro, Tracks_Stopped_Points_Speed, "Tracks", "Stopped_Points_Speed", Real, 1.0, true) \
  X(Miembro, Tracks_Altitude_Mode_Baro_GPS, "Tracks", "Altitude_Mode_Baro_GPS", Entero, 0, true) \
  X(Miembro, Tracks_Default_Track_Format, "Tracks", "Default_Track_Format", Entero, 2, true) \
  X(Miembro, Tracks_Default_Naming_Track, "Tracks", "Default_Naming_Track", Entero, 3, true) \
  X(Miembro, Tracks_Default_IGC_Name, "Tracks", "Default_IGC_Name", Texto, "xYYY", true) \
  X(Miembro, Tracks_Guilty_Triangle_Percent, "Tracks", "Guilty_Triangle_Percent", Real, 20.0, true) \
  X(Miembro, Tracks_Use_Flight_for_Track, "Tracks", "Use_Flight_for_Track", Bool, true, true) \
  X(Miembro, Tracks_ShowWindArrows, "Tracks", "ShowWindArrows", Bool, false, true) \
  X(Miembro, Tracks_Ignore_Error_Points2, "Tracks", "Ignore_Error_Points2", Bool, true, true) \
  X(Miembro, Tracks_Draw_ThinLine_Between, "Tracks", "Draw_ThinLine_Between", Bool, false, true) \
  X(Miembro, Tracks_Draw_Centrip_Force, "Tracks", "Draw_Centrip_Force", Bool, false, true) \
  X(Miembro, Tracks_Draw_LandAltitude_Graph, "Tracks", "Draw_LandAltitude_Graph", Bool, true, true) \
  X(Miembro, Tracks_Minimum_Altitude_Thermal, "Tracks", "Minimum_Altitude_Thermal", Real, 100.0, true) \
  X(Miembro, Tracks_Minumum_Altitude_Acumulation, "Tracks", "Minumum_Altitude_Acumulation", Real, 5.0, true) \
  X(Miembro, Tracks_Modo_Pintar_Puntos_Track, "Tracks", "Modo_Pintar_Puntos_Track", Entero, 0, true) \
  X(Miembro, Tracks_Default_Polar, "Tracks", "Default_Polar", Texto, "sport2_paraglider.POL", true) \
  /* The IGC security key: 36 hexadecimal digits of 18 bytes; by default the */ \
  /* fixed text of every installation (tracks/TFirmaIGC.h). */ \
  X(Miembro, Tracks_IGC_Security_Key, "Tracks", "IGC_Security_Key", Secreto, "4C75726D6147505320494743207369676E2E", true) \
  /* Fotos */ \
  X(Miembro, Fotos_Pinta_thumbnail, "Fotos", "Pinta_thumbnail", Bool, true, true) \
  X(Miembro, Fotos_Pinta_Nom_Fotos, "Fotos", "Pinta_Nom_Fotos", Bool, false, true) \
  X(Miembro, Fotos_Abre_Subdirectorios_Fotos, "Fotos", "Abre_Subdirectorios_Fotos", Bool, false, true) \
  X(Miembro, Fotos_Thumbnail, "Fotos", "Thumbnail", Entero, 0, true) \
  X(Miembro, Fotos_Visualizar_Fotos_tiempo, "Fotos", "Visualizar_Fotos_tiempo", Bool, false, true) \
  X(Miembro, Fotos_Segundos_Visualizar_Foto, "Fotos", "Segundos_Visualizar_Foto", Entero, 5, true) \
  X(Miembro, Fotos_Pausar_Animacion_Fotos, "Fotos", "Pausar_Animacion_Fotos", Bool, false, true) \
  /* Units */ \
  X(Miembro, Units_Unidad_Distancia, "Units", "Unidad_Distancia", Entero, -1, true) \
  X(Miembro, Units_Unidad_Anillo, "Units", "Unidad_Anillo", Entero, -1, true) \
  X(Miembro, Units_Unidad_Velocidad, "Units", "Unidad_Velocidad", Entero, -1, true) \
  X(Miembro, Units_Unidad_Alturas, "Units", "Unidad_Alturas", Entero, -1, true) \
  X(Miembro, Units_Unidad_Vario, "Units", "Unidad_Vario", Entero, -1, true) \
  X(Miembro, Units_Unidad_Temperatura, "Units", "Unidad_Temperatura", Entero, -1, true) \
  X(Miembro, Units_Unidad_Aceleracion, "Units", "Unidad_Aceleracion", Entero, -1, true) \
  X(Miembro, Units_Unidad_Escala_Mapa, "Units", "Unidad_Escala_Mapa", Entero, -1, true) \
  X(Miembro, Units_Unidad_Area, "Units", "Unidad_Area", Entero, -1, true) \
  X(Miembro, Units_Unidad_Energia, "Units", "Unidad_Energia", Entero, -1, true) \
  /* _Default */ \
  X(Miembro, Default_Defecto_Nombre_Despegue, "_Default", "Defecto_Nombre_Despegue", Texto, "", true) \
  X(Miembro, Default_Defecto_Nombre_Piloto, "_Default", "Defecto_Nombre_Piloto", Texto, "", true) \
  X(Miembro, Default_Defecto_Glider_Type, "_Default", "Defecto_Glider_Type", Texto, "", true) \
  X(Miembro, Default_Masa_Objeto, "_Default", "Masa_Objeto", Real, 80.0, true) \
  X(Miembro, Default_Default_glider_id, "_Default", "Default_glider_id", Texto, "", true) \
  X(Miembro, Default_Default_competition_id, "_Default", "Default_competition_id", Texto, "", true) \
  X(Miembro, Default_Default_competition_class, "_Default", "Default_competition_class", Texto, "", true) \
  X(Miembro, Default_Default_Birth_Date, "_Default", "Default_Birth_Date", Fecha, (TTemps(1971, 1, 1, 0, 0, 0)), true) \
  /* Rutas */ \
  X(Miembro, Rutas_Algoritmo_Rutas, "Rutas", "Algoritmo_Rutas", Entero, 1, true) \
  X(Miembro, Rutas_Radio_Default_Balizas_Ruta, "Rutas", "Radio_Default_Balizas_Ruta", Real, 400.0, true) \
  X(Miembro, Rutas_Simbolo_WP_Ruta, "Rutas", "Simbolo_WP_Ruta", Texto, "Waypoint", true) \
  X(Miembro, Rutas_Algorithm_Shortest_Route, "Rutas", "Algorithm_Shortest_Route", Entero, 1, true) \
  X(Miembro, Rutas_Params_Shortest_Route, "Rutas", "Params_Shortest_Route", Entero, 23, true) \
  X(Miembro, Rutas_Simulator_Starts, "Rutas", "Simulator_Starts", Texto, "", true) \
  X(Miembro, Rutas_Simulator_Ends, "Rutas", "Simulator_Ends", Texto, "", true) \
  /* Vistas */ \
  X(Miembro, Vistas_Ver_Vista_Lupa, "Vistas", "Ver_Vista_Lupa", Bool, false, true) \
  X(Miembro, Vistas_Ver_Arbol, "Vistas", "Ver_Arbol", Bool, false, true) \
  X(Miembro, Vistas_Map_Scale_Roler, "Vistas", "Map_Scale_Roler", Bool, true, true) \
  X(Miembro, Vistas_Ver_Mapa_Miniatura, "Vistas", "Ver_Mapa_Miniatura", Bool, false, true) \
  X(Miembro, Vistas_Pos_X_Mapa_Miniatura, "Vistas", "Pos_X_Mapa_Miniatura", Entero, 600, true) \
  X(Miembro, Vistas_Pos_Y_Mapa_Miniatura, "Vistas", "Pos_Y_Mapa_Miniatura", Entero, 400, true) \
  X(Miembro, Vistas_Pos_Y_Lupa, "Vistas", "Pos_Y_Lupa", Entero, 600, true) \
  X(Miembro, Vistas_Pos_X_Lupa, "Vistas", "Pos_X_Lupa", Entero, 300, true) \
  X(Miembro, Vistas_View_Old_Buttons, "Vistas", "View_Old_Buttons", Bool, true, true) \
  X(Miembro, Vistas_Vertical_Position, "Vistas", "Vertical_Position", Bool, false, true) \
  X(Miembro, Vistas_Centrar_Mapas, "Vistas", "Centrar_Mapas", Bool, true, true) \
  X(Miembro, Vistas_Centrar_Tracks, "Vistas", "Centrar_Tracks", Bool, true, true) \
  X(Miembro, Vistas_Centrar_Waypoints, "Vistas", "Centrar_Waypoints", Bool, true, true) \
  X(Miembro, Vistas_View_Scrolls, "Vistas", "View_Scrolls", Bool, true, true) \
  X(Miembro, Vistas_Use_Cursor_Arrows, "Vistas", "Use_Cursor_Arrows", Bool, true, true) \
  X(Miembro, Vistas_Continuous_Zoom, "Vistas", "Continuous_Zoom", Bool, true, true) \
  X(Miembro, Vistas_Volumen, "Vistas", "Volumen", Entero, 1, true) \
  X(Miembro, Vistas_Volumen_Mute, "Vistas", "Volumen_Mute", Bool, false, true) \
  /* Bitmaps */ \
  X(Miembro, Bitmaps_Cache_ECW, "Bitmaps", "Cache_ECW", Bool, true, true) \
  X(Miembro, Bitmaps_Max_ECW_Cache, "Bitmaps", "Max_ECW_Cache", Entero, 0, true) \
  /* DEM */ \
  X(Miembro, DEM_Pinter_Recuadros_DEM, "DEM", "Pinter_Recuadros_DEM", Bool, true, true) \
  X(Miembro, DEM_Pintar_Grid_Todo__DEM, "DEM", "Pintar_Grid_Todo__DEM", Bool, true, true) \
  X(Miembro, DEM_Salto_Color_Todo_DEM, "DEM", "Salto_Color_Todo_DEM", Real, 0.0, true) \
  X(Miembro, DEM_Sombreado_Todo_DEM, "DEM", "Sombreado_Todo_DEM", Bool, true, true) \
  X(Miembro, DEM_DEM_Max_Size_Filtering, "DEM", "DEM_Max_Size_Filtering", Entero, 3000000, true) \
  X(Miembro, DEM_Pintar_Curvas_Nivel_DEM, "DEM", "Pintar_Curvas_Nivel_DEM", Bool, false, true) \
  /* Marcas */ \
  X(Miembro, Marcas_Proporcion_Nivel_Zoom, "Marcas", "Proporcion_Nivel_Zoom", Real, 1.0, true) \
  /* Internet */ \
  X(Miembro, Internet_Local_Emulation, "Internet", "Local_Emulation", Bool, false, true) \
  X(Miembro, Internet_Connection, "Internet", "Connection", Entero, 0, true) \
  X(Miembro, Internet_Activate_Broadcast, "Internet", "Activate Broadcast", Entero, 0, true) \
  /* AutoOpen */ \
  X(Miembro, AutoOpen_Tracks, "AutoOpen", "Tracks", Texto, "", true) \
  X(Miembro, AutoOpen_Marcas, "AutoOpen", "Marcas", Texto, "", true) \
  X(Miembro, AutoOpen_Mapas, "AutoOpen", "Mapas", Texto, "", true) \
  X(Miembro, AutoOpen_Simple_File_Mode, "AutoOpen", "Simple_File_Mode", Bool, false, true) \
  /* Navigation */ \
  X(Miembro, Navigation_Short_Distance_Algorithm, "Navigation", "Short_Distance_Algorithm", Entero, 0, true) \
  /* GPRS */ \
  X(Miembro, GPRS_GPRS_Sending_Enabled, "GPRS", "GPRS_Sending_Enabled", Bool, false, false) \
  X(Miembro, GPRS_GPRS_Sending_Port, "GPRS", "GPRS_Sending_Port", Entero, 80, true) \
  X(Miembro, GPRS_GPRS_Sending_Timing, "GPRS", "GPRS_Sending_Timing", Entero, 30, true) \
  X(Miembro, GPRS_GPRS_Sending_Id, "GPRS", "GPRS_Sending_Id", Texto, "0000", true) \
  X(Miembro, GPRS_GPRS_Sending_PointsPerPacket, "GPRS", "GPRS_Sending_PointsPerPacket", Entero, 4, true) \
  X(Miembro, GPRS_GPRS_User_Name, "GPRS", "GPRS_User_Name", Texto, "", true) \
  X(Miembro, GPRS_GPRS_User_Password, "GPRS", "GPRS_User_Password", Secreto, "", true) \
  X(Miembro, GPRS_GPRS_Last_Time, "GPRS", "GPRS_Last_Time", Entero, 0, true) \
  X(Miembro, GPRS_GPRS_Sending_Nick, "GPRS", "GPRS_Sending_Nick", Texto, "", true) \
  X(Miembro, GPRS_GPRS_Sending_Email, "GPRS", "GPRS_Sending_Email", Texto, "", true) \
  X(Miembro, GPRS_GPRS_Sending_Config_Ok, "GPRS", "GPRS_Sending_Config_Ok", Bool, false, true) \
  X(Miembro, GPRS_GPRS_Kbyte_reconnect, "GPRS", "GPRS_Kbyte_reconnect", Entero, 500, true) \
  X(Miembro, GPRS_GPRS_Envia_por_web, "GPRS", "GPRS_Envia_por_web", Entero, 0, true)
