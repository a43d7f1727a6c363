// The command numbers: every action of the program is one of these plain
// integers. Tool bars, key maps, menus, the touch menu and command files hold
// only the numbers; the catalogue (app/visor/Catalogo_Comandos.h) turns one into its
// label, image and state, and the controller and the windows run it. The
// numbers are stored in the users' files: a value never changes. Each line
// says what the command shows or does; the names keep the menu group of the
// command (Vistas, MovingMap, Mapas, Waypoints, ...).
#pragma once
#include <cstdint>

// The separator of command lists.
constexpr int32_t kComandoSeparador = 10;

// Commands of the main window.
constexpr int32_t Command_Elige_Comando = 12;  // Choose a command: the list of every command, to run one

// The view.
constexpr int32_t Command_Vistas_Zoom_Mas = 101;    // Zoom in: one step around the keyboard cursor or the view centre
constexpr int32_t Command_Vistas_Zoom_Menos = 102;  // Zoom out: one step the same way
constexpr int32_t Command_Vistas_Modo_Seleccion = 104;        // Select: view interaction mode 0
constexpr int32_t Command_Vistas_Modo_Desplaza = 105;         // Move view: view interaction mode 1
constexpr int32_t Command_Vistas_Vista_Completa = 106;        // Fit to screen: show the whole document
constexpr int32_t Command_Vistas_Hints_Mapa = 107;            // Map hints: toggles Windows/Ver_Hints_Mapa
constexpr int32_t Command_Vistas_Lupa = 108;                  // Magnifier: toggles Vistas/Ver_Vista_Lupa
constexpr int32_t Command_Vistas_Miniatura = 109;             // Mini map: the overview window
constexpr int32_t Command_Vistas_Modo_Mide = 110;             // Measure: view interaction mode 3
constexpr int32_t Command_Vistas_Combo = 111;                 // The tool bar's combo box item
constexpr int32_t Command_Vistas_Pide_Rotacion = 116;         // Asks the view rotation
constexpr int32_t Command_Vistas_Mapas_Halftone = 117;        // Halftone maps: toggles Mapa/Pintar_mapas_halftone
constexpr int32_t Command_Vistas_Zoom_200 = 119;              // Zoom 200%
constexpr int32_t Command_Vistas_Zoom_100 = 120;              // Zoom 100%
constexpr int32_t Command_Vistas_Zoom_50 = 121;               // Zoom 50%
constexpr int32_t Command_Vistas_Zoom_25 = 122;               // Zoom 25%
constexpr int32_t Command_Vistas_Zoom_75 = 124;               // Zoom 75%
constexpr int32_t Command_Vistas_Ventana_Resumen = 127;       // Overview window (does nothing here)
constexpr int32_t Command_Vistas_Pantalla_Completa = 128;     // Full screen
constexpr int32_t Command_Vistas_Vision_Nocturna = 129;       // Night vision: toggles Windows/Vision_Nocturna
constexpr int32_t Command_Vistas_Cursor_Teclas = 130;         // Switches the keyboard cursor on or off
constexpr int32_t Command_Vistas_Pincel_DEMS = 138;           // DEM brush: view interaction mode 4
constexpr int32_t Command_Vistas_Apaga_Pantalla = 141;        // Screen lock: switches the display off
constexpr int32_t Command_Vistas_Modo_Gira = 142;             // Rotate view: view interaction mode 5
constexpr int32_t Command_Vistas_Menu_Siguiente_Toque = 143;  // Menu at the next tap
constexpr int32_t Command_Vistas_Giro2D_MouseX = 144;         // 2D rotation by the stylus: view interaction mode 6
constexpr int32_t Command_Vistas_Gira_Izquierda = 145;        // Rotates the view 15 degrees left
constexpr int32_t Command_Vistas_Gira_Derecha = 146;          // Rotates the view 15 degrees right
constexpr int32_t Command_Vistas_Perspectiva = 269;           // 3D view: switches the perspective view on or off

// Element popup menus.
constexpr int32_t Command_Popup_Zoom_A_Elemento = 123;          // Zooms the view to the element's rectangle
constexpr int32_t Command_Popup_Abre_Ficheros_Enlazados = 150;  // Open picture: opens the files linked to the element
constexpr int32_t Command_Popup_Propiedades = 151;              // Properties of the element (its list)
constexpr int32_t Command_Popup_Selecciona_Movil = 280;         // Makes the moving object the fleet's current one
constexpr int32_t Command_Popup_Zoom_Flota = 282;               // Zoom to all objects of the fleet (nothing runs it)
constexpr int32_t Command_Popup_Envia_SMS = 285;                // Asks a message for the moving object (sends nothing)
constexpr int32_t Command_Popup_Navega_A_Movil = 286;           // Navigates to the moving object
constexpr int32_t Command_Popup_Guarda = 374;                   // Saves the element where it is stored
constexpr int32_t Command_Popup_Ir_A_Poligono = 375;            // Go to this polygon (does nothing)
constexpr int32_t Command_Popup_Comparte = 580;                 // Saves the element when modified and hands its file on
constexpr int32_t Command_Popup_Guarda_Ajusta = 581;     // Saves the element where it is stored, then fits the view
constexpr int32_t Command_Popup_Guarda_Como = 582;       // Saves the element under a new name, then fits the view
constexpr int32_t Command_Popup_Abre_Enlace = 583;       // The waypoint's link (nothing runs it)
constexpr int32_t Command_Popup_Guarda_Pendiente = 860;  // Saves the element where it is stored, without closing it
constexpr int32_t Command_Popup_Rutas_Tools_Cancular_Combustible = 871;  // Fuel calculation (nothing runs it)

// Help.
constexpr int32_t Command_Ayuda_Envia_Informe = 152;    // Send a report (never available)
constexpr int32_t Command_Ayuda_Acerca_De = 1504;       // About
constexpr int32_t Command_Ayuda_Abre = 1505;            // Help
constexpr int32_t Command_Ayuda_Competicion = 1507;     // Competition help (never available)
constexpr int32_t Command_Ayuda_Demo_Carretera = 1511;  // Announces the on-road demo

// The moving map and the fleet.
constexpr int32_t Command_MovingMap_Activa_GPS = 201;   // Activate GPS: starts or stops the moving map
constexpr int32_t Command_MovingMap_Graba_Track = 202;  // Record track: toggles the moving map's track recording
constexpr int32_t Command_MovingMap_Nuevo_Tramo = 203;  // New segment of the current object's recorded track
constexpr int32_t Command_MovingMap_Borra_Tramo = 204;  // Deletes the last segment of the object's recorded track
constexpr int32_t Command_MovingMap_Marca_Baliza_Y_Guarda = 205;  // A waypoint at the GPS position, its file saved
constexpr int32_t Command_MovingMap_Cambio_Mapa_Auto = 206;       // Change maps automatically (CambioMapa_MovingMap 1)
constexpr int32_t Command_MovingMap_Color_Tramo = 209;            // The current segment takes the next colour
constexpr int32_t Command_MovingMap_Grosor_Tramo = 210;           // The current segment takes the next line style
constexpr int32_t Command_MovingMap_Anillo_Variable = 211;        // Variable ring
constexpr int32_t Command_MovingMap_Anillo_Fijo = 212;            // Fixed ring
constexpr int32_t Command_MovingMap_Vectores_Vel_Accel = 213;     // Speed vectors: toggles Mostrar_Vectores_Vel_Accel
constexpr int32_t Command_MovingMap_Baliza_En_GPS = 215;          // Creates a waypoint at the current object's position
constexpr int32_t Command_MovingMap_Centro_GPS_Abajo = 216;       // GPS at the bottom: centre mode 3
constexpr int32_t Command_MovingMap_Centro_GPS_Delante = 217;     // GPS ahead: centre mode 2
constexpr int32_t Command_MovingMap_Centro_GPS = 218;             // Centre on the GPS: centre mode 1
constexpr int32_t Command_MovingMap_Mapa_Libre = 219;             // Free map: centre mode 0
constexpr int32_t Command_MovingMap_Radio_Giro = 220;             // Turn radius: toggles TiempoReal/Mostrar_Radio_Giro
constexpr int32_t Command_MovingMap_Track_Arriba = 221;           // Track up: toggles TiempoReal/TrackUp_MovingMap
constexpr int32_t Command_MovingMap_Linea_Proa = 222;             // Heading line: toggles TiempoReal/Usar_Linea_Proa
constexpr int32_t Command_MovingMap_Panel_Datos = 223;            // Data panel: shows or hides the panel
constexpr int32_t Command_MovingMap_Baliza_Anterior = 224;        // Previous waypoint of the followed route
constexpr int32_t Command_MovingMap_Baliza_Siguiente = 225;       // Next waypoint of the followed route
constexpr int32_t Command_MovingMap_Linea_Elastica = 226;         // Elastic line: toggles TiempoReal/Elastic_Line
constexpr int32_t Command_MovingMap_Ir_A_Baliza = 227;         // Go to a waypoint chosen from the active waypoint file
constexpr int32_t Command_MovingMap_Sigue_Ruta = 228;          // Follow a route chosen from the document
constexpr int32_t Command_MovingMap_Baliza_En_Posicion = 229;  // Mark here: a waypoint at the GPS position
constexpr int32_t Command_MovingMap_Campos_Estado = 230;       // Status fields: the field chooser of the data panel
constexpr int32_t Command_MovingMap_Cambio_Mapa_Posicion = 231;     // Change maps by position (CambioMapa_MovingMap 2)
constexpr int32_t Command_MovingMap_Estado_GPS = 232;               // GPS status: the satellite dialog
constexpr int32_t Command_MovingMap_Log_NMEA = 233;                 // Log NMEA sentences
constexpr int32_t Command_MovingMap_Alarma_Campo = 234;             // The alarm dialog of the tapped data field
constexpr int32_t Command_MovingMap_Para_Navegacion = 235;          // Stops the current object's navigation
constexpr int32_t Command_MovingMap_Recalcula_Corte_DEM = 236;      // Recalculate DEM cut around the current object
constexpr int32_t Command_MovingMap_Activa_GPS_Silencio = 237;      // Activate GPS (silent)
constexpr int32_t Command_MovingMap_Reinicia_Odometro_1 = 238;      // Resets trip meter 1
constexpr int32_t Command_MovingMap_Reinicia_Odometro_2 = 239;      // Resets trip meter 2 (Total 1)
constexpr int32_t Command_MovingMap_Quita_Campo = 240;              // Removes the tapped field from the data panel
constexpr int32_t Command_MovingMap_Amplia_Termicas = 241;          // Enlarges or shrinks the thermal-centring frame
constexpr int32_t Command_MovingMap_Activa_Amigos = 242;            // Activate friends: channel 1 of the fleet
constexpr int32_t Command_MovingMap_Reinicia_Altitud_Maxima = 245;  // Resets the current object's maximum altitude
constexpr int32_t Command_MovingMap_Reinicia_Velocidad_Maxima = 246;  // Resets the current object's maximum speed
constexpr int32_t Command_MovingMap_Amigos_En_Mapa = 247;             // Friends on the map: the fleet list
constexpr int32_t Command_MovingMap_Alterna_Difusion = 251;      // Broadcast channel: switches broadcasting on or off
constexpr int32_t Command_MovingMap_Sistema_ZRK = 252;           // Activate the ZRK system
constexpr int32_t Command_MovingMap_Empieza_Difusion = 253;      // Start broadcasting
constexpr int32_t Command_MovingMap_Elige_Canal_Difusion = 258;  // Broadcast positions: chooses the broadcast channel
constexpr int32_t Command_MovingMap_Envia_Posiciones = 260;      // Send positions: toggles GPRS/GPRS_Sending_Enabled
constexpr int32_t Command_MovingMap_Marca_Casa = 263;            // Sets a target named "Home" at the current position
constexpr int32_t Command_MovingMap_Graba_Lineal = 265;          // Record a new linear item
constexpr int32_t Command_MovingMap_Graba_Puntual = 266;         // Record a new point item
constexpr int32_t Command_MovingMap_Graba_Carretera = 267;       // Record road and kilometre points
constexpr int32_t Command_MovingMap_Autozoom = 270;              // Autozoom: toggles TiempoReal/Autozoom_MovingMap
constexpr int32_t Command_MovingMap_Movil_Anterior = 271;        // Previous object
constexpr int32_t Command_MovingMap_Carrera = 272;               // Race
constexpr int32_t Command_MovingMap_Propiedades_Movil = 273;     // Object properties
constexpr int32_t Command_MovingMap_Track_Movil = 274;           // Object track
constexpr int32_t Command_MovingMap_Ruta_Hasta_Aqui = 275;       // Route to here: stylus mode "mark a point"
constexpr int32_t Command_MovingMap_Modo_Carretera = 276;        // Road mode: TiempoReal/XX_OffRoadOnRoadMode
constexpr int32_t Command_MovingMap_Continua_Ruta = 277;         // Go on along the route
constexpr int32_t Command_MovingMap_Campos_Estado_2 = 2509;      // Status fields 2: the second page of the data panel
constexpr int32_t Command_MovingMap_Recentra = 2512;  // Recenter map: ends the hold after the user moved the view
constexpr int32_t Command_MovingMap_Reinicia_Odometro_3 = 2515;  // Resets trip meter 3 (Total 2)
constexpr int32_t Command_MovingMap_Lista_1 = 2516;              // Checked item 1 of the current object's check list
constexpr int32_t Command_MovingMap_Lista_2 = 2517;              // Checked item 2
constexpr int32_t Command_MovingMap_Lista_3 = 2518;              // Checked item 3

// Maps.
constexpr int32_t Command_Mapas_Abre = 301;                // Open map
constexpr int32_t Command_Mapas_Cierra_Todos = 302;        // Close maps: closes every map
constexpr int32_t Command_Mapas_Lista = 303;               // Map list
constexpr int32_t Command_Mapas_Propiedades = 304;         // Map properties
constexpr int32_t Command_Mapas_Informacion = 305;         // Map information (nothing runs it)
constexpr int32_t Command_Mapas_307 = 307;                 // No label: enabled while the map set is not empty
constexpr int32_t Command_Mapas_314 = 314;                 // No label: enabled while the view shows something
constexpr int32_t Command_Mapas_Recarga = 316;             // Reload map (never available)
constexpr int32_t Command_Mapas_317 = 317;                 // No label: enabled while the map set is not empty
constexpr int32_t Command_Mapas_318 = 318;                 // No label: vector layers of the view
constexpr int32_t Command_Mapas_321 = 321;                 // No label: enabled while the view shows something
constexpr int32_t Command_Mapas_Capas_Vectoriales = 322;   // Vector layers
constexpr int32_t Command_Mapas_Abre_Mapa_Pantalla = 323;  // Opens the indexed map that best covers the visible area
constexpr int32_t Command_Mapas_325 = 325;                 // No label: known to the state table as kind 0
constexpr int32_t Command_Mapas_Abre_Indice_Centro = 327;  // Opens the map index's maps at the view centre
constexpr int32_t Command_Mapas_Pinta_Recuadros = 329;     // Draw map frames: toggles Mapa/Pintar_RecuadrosMapas
constexpr int32_t Command_Mapas_Abre_Mejor_Centro = 330;   // The best indexed map at the view centre (mode 3)
constexpr int32_t Command_Mapas_Abre_Mejor_Centro_Solo = 331;  // The same, closing the open maps first (mode 4)
constexpr int32_t Command_Mapas_Rota_Orden = 333;              // Change the map order: the first map moves to the end
constexpr int32_t Command_Mapas_334 = 334;                     // No label: enabled while more than one map is drawn
constexpr int32_t Command_Mapas_Transparencia = 335;           // The top map half transparent or opaque
constexpr int32_t Command_Mapas_338 = 338;                     // No label: map set popup item
constexpr int32_t Command_Mapas_339 = 339;                     // No label: available while map frames are drawn
constexpr int32_t Command_Mapas_Propiedades_Conjunto = 340;    // Properties of the map set
constexpr int32_t Command_Mapas_Gestor = 342;                  // The map manager
constexpr int32_t Command_Mapas_Todos_Alterna = 343;           // All maps: the map lists show every indexed map
constexpr int32_t Command_Mapas_Todos_Si = 344;                // All maps on
constexpr int32_t Command_Mapas_Todos_No = 345;                // All maps off
constexpr int32_t Command_Mapas_Abre_Mapa_Punto = 351;         // Opens the best indexed map for the stylus point
constexpr int32_t Command_Mapas_Abre_Indice_Punto = 352;       // Maps here: the map index's maps at the stylus point
constexpr int32_t Command_Mapas_Cierra_Mapa = 353;             // Closes the map
constexpr int32_t Command_Mapas_Propiedades_Mapa = 354;        // Map properties of the element
constexpr int32_t Command_Mapas_Muestra_Mapa = 355;            // Brings the map to the top and resets the view to it
constexpr int32_t Command_Mapas_Factor_Escala = 356;           // Scale factor
constexpr int32_t Command_Mapas_Al_Final = 357;                // Moves the map to the end of the order (drawn last)
constexpr int32_t Command_Mapas_Al_Principio = 358;            // Moves the map to the front of the order (drawn first)
constexpr int32_t Command_Mapas_Mueve = 359;                   // Move the map
constexpr int32_t Command_Mapas_Abre_Entrada_Indice = 361;     // Opens the map of a map index entry
constexpr int32_t Command_Mapas_Capas_Vectoriales_Menu = 362;  // Vector layers (menu)
constexpr int32_t Command_Mapas_Transparentes = 363;           // Transparent maps
constexpr int32_t Command_Mapas_Capas_Vectoriales_Mapa = 364;  // Vector layers of the map
constexpr int32_t Command_Mapas_Desplaza = 365;                // Map offset: moves the map against the view
constexpr int32_t Command_Mapas_Refresca_Indice = 366;         // Refresh the map index
constexpr int32_t Command_Mapas_367 = 367;                     // Map index entry item (does nothing)
constexpr int32_t Command_Mapas_Reabre = 368;                  // Reopens the map's data
constexpr int32_t Command_Mapas_Busca_Aqui = 369;              // Search maps here

// Waypoints.
constexpr int32_t Command_Waypoints_Nivel_Zoom = 401;        // Waypoints by zoom level on or off
constexpr int32_t Command_Waypoints_Abre = 402;              // Open waypoints
constexpr int32_t Command_Waypoints_Cierra = 403;            // Close waypoints
constexpr int32_t Command_Waypoints_Edita = 404;             // Edit waypoints (nothing runs it)
constexpr int32_t Command_Waypoints_Lista = 405;             // The waypoint list of the active waypoint file
constexpr int32_t Command_Waypoints_Guarda = 406;            // Save waypoints
constexpr int32_t Command_Waypoints_Guarda_Como = 407;       // Save waypoints as
constexpr int32_t Command_Waypoints_Baliza_En_Centro = 408;  // A new waypoint at the view centre
constexpr int32_t Command_Waypoints_Envia_PC = 410;          // Send waypoints to the desktop
constexpr int32_t Command_Waypoints_Alturas_Relieves = 412;  // The waypoints' altitudes from the elevation models
constexpr int32_t Command_Waypoints_Nuevo_Fichero = 413;     // New waypoint file
constexpr int32_t Command_Waypoints_Cierra_Todos = 414;      // Closes every waypoint file
constexpr int32_t Command_Waypoints_Create_Database = 418;   // Create a waypoint database (nothing runs it)
constexpr int32_t Command_Waypoints_Baliza_En_Toque = 450;   // A new waypoint at the tapped point
constexpr int32_t Command_Waypoints_Dialogo_Baliza = 451;    // The waypoint dialog
constexpr int32_t Command_Waypoints_Borra_Baliza = 452;      // Removes the waypoint from the document
constexpr int32_t Command_Waypoints_Ir_A_Baliza = 453;       // The moving map navigates to the waypoint
constexpr int32_t Command_Waypoints_Envia_GPS = 454;         // Sends the waypoint or file to the GPS receiver
constexpr int32_t Command_Waypoints_Vista_3D = 455;          // 3D view of the waypoint (nothing runs it)
constexpr int32_t Command_Waypoints_Anyade_A_Ruta = 456;     // Add this waypoint to the route

// Files and the program.
constexpr int32_t Command_Archivo_Opciones = 501;        // Options: every page
constexpr int32_t Command_Archivo_Guarda_Cambios = 502;  // Save changes: asks for each modified document
constexpr int32_t Command_Archivo_Cierra_Todo = 503;     // Close all
constexpr int32_t Command_Archivo_Imprime_Mapa = 504;    // Print
constexpr int32_t Command_Archivo_Imprime = 505;         // Print (menu)
constexpr int32_t Command_Archivo_Salir = 506;           // Exit
constexpr int32_t Command_Archivo_Recientes = 509;       // Recent files: the submenu of recent files
constexpr int32_t Command_Archivo_Reciente_1 = 510;      // Opens recent file 1 (510 to 519 open files 1 to 10)
constexpr int32_t Command_Archivo_Reciente_2 = 511;      // Opens recent file 2
constexpr int32_t Command_Archivo_Reciente_3 = 512;      // Opens recent file 3
constexpr int32_t Command_Archivo_Reciente_4 = 513;      // Opens recent file 4
constexpr int32_t Command_Archivo_Reciente_5 = 514;      // Opens recent file 5
constexpr int32_t Command_Archivo_Reciente_6 = 515;      // Opens recent file 6
constexpr int32_t Command_Archivo_Reciente_7 = 516;      // Opens recent file 7
constexpr int32_t Command_Archivo_Reciente_8 = 517;      // Opens recent file 8
constexpr int32_t Command_Archivo_Reciente_9 = 518;      // Opens recent file 9
constexpr int32_t Command_Archivo_Reciente_10 = 519;     // Opens recent file 10
constexpr int32_t Command_Archivo_Abre_Fichero = 554;    // Open file: the open command's file chooser
constexpr int32_t Command_Archivo_559 = 559;             // Window command that does nothing
constexpr int32_t Command_Archivo_Idiomas = 561;         // Languages: the options pages
constexpr int32_t Command_Archivo_Ext2 = 563;            // Ext2 (does nothing)
constexpr int32_t Command_Archivo_Volver = 564;          // Back: minimises the map view window

// 3D and panorama views.
constexpr int32_t Command_Mapa3D_Vista_DEM = 550;  // DEM 3D view
constexpr int32_t Command_Mapa3D_Panomir = 551;    // Start the panorama program (never available)

// Elevation models.
constexpr int32_t Command_Relieves_Abre = 601;                  // Open DEM
constexpr int32_t Command_Relieves_Lista = 602;                 // DEM list
constexpr int32_t Command_Relieves_Altitud_Terreno = 603;       // Terrain altitude
constexpr int32_t Command_Relieves_Altura_Sobre_Terreno = 604;  // Terrain clearance
constexpr int32_t Command_Relieves_Colores = 605;               // DEM colours (nothing runs it)
constexpr int32_t Command_Relieves_Cierra = 650;                // Closes the elevation model
constexpr int32_t Command_Relieves_Como_Mapa = 651;             // DEM as a map
constexpr int32_t Command_Relieves_Rejilla = 652;               // Draw the DEM grid: toggles DEM/Pintar_Grid_Todo__DEM
constexpr int32_t Command_Relieves_Propiedades = 653;           // Properties of the elevation model
constexpr int32_t Command_Relieves_654 = 654;                   // Elevation model item (does nothing)
constexpr int32_t Command_Relieves_Altitud_Aqui = 658;          // Altitude here
constexpr int32_t Command_Relieves_Corta = 659;                 // Cut the DEM
constexpr int32_t Command_Relieves_Crea_Curvas = 661;           // Create contours

// Tracks and their replay.
constexpr int32_t Command_Vuelos_Abre = 701;                   // Open track
constexpr int32_t Command_Vuelos_Lista = 702;                  // Track list
constexpr int32_t Command_Vuelos_Panel = 705;                  // Flight panel
constexpr int32_t Command_Vuelos_Reproduce = 706;              // Play track
constexpr int32_t Command_Vuelos_Pausa = 707;                  // Pause replay
constexpr int32_t Command_Vuelos_Para = 708;                   // Stop replay
constexpr int32_t Command_Vuelos_Cierra_Todos = 709;           // Close tracks: closes every track
constexpr int32_t Command_Vuelos_Puntos_Error = 710;           // IGC error points: toggles Ignore_Error_Points2
constexpr int32_t Command_Vuelos_Retrocede = 714;              // Rewind
constexpr int32_t Command_Vuelos_Avance_Rapido = 715;          // Fast forward
constexpr int32_t Command_Vuelos_Reproduce_Atras = 716;        // Replay backwards
constexpr int32_t Command_Vuelos_Para_Reproduccion = 717;      // Stop the replay
constexpr int32_t Command_Vuelos_Importa = 720;                // Import track
constexpr int32_t Command_Vuelos_Cierra = 750;                 // Closes the track, asking first when it is modified
constexpr int32_t Command_Vuelos_Propiedades = 751;            // Recalculates the track and opens its property dialog
constexpr int32_t Command_Vuelos_Guarda = 752;                 // Saves the track where it is stored
constexpr int32_t Command_Vuelos_Guarda_Como = 753;            // Save track as
constexpr int32_t Command_Vuelos_Simplifica = 754;             // Simplifies the track
constexpr int32_t Command_Vuelos_Grafica = 755;                // The track's profile graph
constexpr int32_t Command_Vuelos_Envia_GPS = 756;              // Send track: to the GPS receiver
constexpr int32_t Command_Vuelos_Envia_PC = 757;               // Send to the desktop program (does nothing)
constexpr int32_t Command_Vuelos_Borra_Fichero = 758;          // Deletes the track's file
constexpr int32_t Command_Vuelos_Renombra = 759;               // Renames the track
constexpr int32_t Command_Vuelos_Sube = 760;                   // Upload the flight (does nothing)
constexpr int32_t Command_Vuelos_Reproduce_Desde_Punto = 761;  // Simulate GPS: replay from the tapped point
constexpr int32_t Command_Vuelos_Edita = 762;                  // Edits the track
constexpr int32_t Command_Vuelos_Opciones = 763;               // Flight options
constexpr int32_t Command_Vuelos_Tramo = 767;                  // Track segment
constexpr int32_t Command_Vuelos_Divide_Tramo = 768;           // Splits the segment at the stylus point
constexpr int32_t Command_Vuelos_Borra_Tramo = 769;            // Deletes the segment at the stylus point
constexpr int32_t Command_Vuelos_Cierra_Otros = 786;           // Closes every other track
constexpr int32_t Command_Vuelos_Guarda_Tramo = 788;           // Saves the segment at the stylus point as a new track
constexpr int32_t Command_Vuelos_Corta_A_Vuelo = 2206;         // Cuts the track to the flight
constexpr int32_t Command_Vuelos_Reduce = 2207;                // Reduces the number of points
constexpr int32_t Command_Vuelos_Limpia = 2209;                // Cleans the track of its wrong points
constexpr int32_t Command_Vuelos_Nuevo_Track_En_Toque = 2214;  // A new track at the tapped point
constexpr int32_t Command_Vuelos_Invierte = 2215;              // Reverses the order of the points

// Routes.
constexpr int32_t Command_Rutas_Abre = 801;                 // Open route
constexpr int32_t Command_Rutas_Lista = 802;                // Route list
constexpr int32_t Command_Rutas_Nueva = 803;                // New route
constexpr int32_t Command_Rutas_Cierra_Edicion = 804;       // Closes the route in the route editing form
constexpr int32_t Command_Rutas_Herramienta = 805;          // Route tool: ends the pen mode
constexpr int32_t Command_Rutas_Cierra_Todas = 806;         // Closes every route
constexpr int32_t Command_Rutas_Edita = 850;                // Edit the route
constexpr int32_t Command_Rutas_Propiedades = 851;          // The route's property dialog
constexpr int32_t Command_Rutas_Cierra = 852;               // Closes the route, asking first when it is modified
constexpr int32_t Command_Rutas_Sigue = 853;                // Follow route (or track)
constexpr int32_t Command_Rutas_Invierte = 854;             // Reverses the route's point order
constexpr int32_t Command_Rutas_Envia_GPS = 855;            // Sends the route to the GPS receiver
constexpr int32_t Command_Rutas_Inserta_Baliza = 856;       // Insert a route waypoint here (does nothing)
constexpr int32_t Command_Rutas_Perfil = 857;               // Route profile
constexpr int32_t Command_Rutas_Hoja = 858;                 // Route sheet
constexpr int32_t Command_Rutas_A_Track = 861;              // Makes a new track from the route
constexpr int32_t Command_Rutas_Despegue_Meta = 862;        // Take-off and goal (nothing runs it)
constexpr int32_t Command_Rutas_Quita_Formato_Ajeno = 866;  // Clears the route's foreign-format mark
constexpr int32_t Command_Rutas_Nueva_Desde = 868;          // A new route from the waypoint
constexpr int32_t Command_Rutas_Edita_Puntos = 870;         // Edit the route points: the route editing form

// Transfers with the GPS receiver.
constexpr int32_t Command_GPS_Descarga_Tracks = 1001;     // Download tracks
constexpr int32_t Command_GPS_Descarga_Balizas = 1002;    // Download waypoints
constexpr int32_t Command_GPS_Descarga_Rutas = 1003;      // Download routes
constexpr int32_t Command_GPS_Envia_Balizas = 1005;       // Send waypoints
constexpr int32_t Command_GPS_Envia_Rutas = 1006;         // Send routes
constexpr int32_t Command_GPS_Descarga_Almanaque = 1007;  // Download the GPS almanac
constexpr int32_t Command_GPS_Envia_Almanaque = 1008;     // Send the almanac to the GPS
constexpr int32_t Command_GPS_Envia_Fecha = 1009;         // Send the date to the GPS
constexpr int32_t Command_GPS_Identifica = 1010;          // Identify GPS
constexpr int32_t Command_GPS_Apaga = 1011;               // Switch the device off
constexpr int32_t Command_GPS_Ajusta_Reloj = 1012;        // Set the clock from the GPS receiver's time
constexpr int32_t Command_GPS_Opciones = 1013;            // The communications options page
constexpr int32_t Command_GPS_Envia_Track = 1014;         // Send track
constexpr int32_t Command_GPS_Borra_Tracks = 1015;        // Delete tracks
constexpr int32_t Command_GPS_Borra_Balizas = 1016;       // Delete waypoints
constexpr int32_t Command_GPS_Borra_Rutas = 1017;         // Delete routes
constexpr int32_t Command_GPS_Pon_Nombre = 1018;          // Name the device
constexpr int32_t Command_GPS_Ajustes = 1020;             // Device settings

// The flight book.
constexpr int32_t Command_LibroVuelo_Opciones = 1502;      // Flight book options (never available)
constexpr int32_t Command_LibroVuelo_Estadisticas = 1510;  // Flight statistics

// Document lists (no label).
constexpr int32_t Command_Listas_1801 = 1801;  // No label: known to the state table
constexpr int32_t Command_Listas_1802 = 1802;  // No label: known to the state table
constexpr int32_t Command_Listas_1803 = 1803;  // No label: known to the state table
constexpr int32_t Command_Listas_1804 = 1804;  // No label: known to the state table
constexpr int32_t Command_Listas_1805 = 1805;  // No label: known to the state table
constexpr int32_t Command_Listas_1806 = 1806;  // No label: checked in document map mode 15
constexpr int32_t Command_Listas_1807 = 1807;  // No label: enabled in document map mode 15
constexpr int32_t Command_Listas_1808 = 1808;  // No label: known to the state table
constexpr int32_t Command_Listas_1809 = 1809;  // No label: known to the state table

// Stylus modes.
constexpr int32_t Command_Lapiz_Normal = 1903;        // Set normal: the stylus back to its normal mode
constexpr int32_t Command_Lapiz_Crea_Balizas = 1904;  // The stylus creates waypoints
constexpr int32_t Command_Lapiz_Mueve = 1905;         // Drag objects: the stylus moves elements

// Editing.
constexpr int32_t Command_Edicion_Corta = 1906;            // Cut
constexpr int32_t Command_Edicion_Pega = 1907;             // Paste
constexpr int32_t Command_Edicion_Selecciona_Todo = 1908;  // Select all

// Window lists.
constexpr int32_t Command_Windows_Ventanas = 2000;  // Opens the selected file of the linked-file list
constexpr int32_t Command_Windows_Quita = 2001;     // Removes the selected file of the linked-file list
constexpr int32_t Command_Windows_Agrega = 2002;    // Add..

// Graphs.
constexpr int32_t Command_Graficas_Eje_X_Distancia = 2101;  // Graph X axis: distance (Graficas/ParamX_Graficas 1)
constexpr int32_t Command_Graficas_Eje_X_Tiempo = 2102;     // Graph X axis: time (Graficas/ParamX_Graficas 0)

// Photos.
constexpr int32_t Command_Fotos_Enlaza = 2301;     // Link a photo
constexpr int32_t Command_Fotos_Fotos = 2302;      // Photos
constexpr int32_t Command_Fotos_Siguiente = 2303;  // Next photo
constexpr int32_t Command_Fotos_Anterior = 2304;   // Previous photo
constexpr int32_t Command_Fotos_Lista = 2351;      // Photo list

// Video.
constexpr int32_t Command_Video_Graba = 2357;  // Record a video

// Road navigation.
constexpr int32_t Command_Navegacion_Ruta_Corta = 2501;          // Shortest route
constexpr int32_t Command_Navegacion_Ruta_Rapida = 2502;         // Fastest route
constexpr int32_t Command_Navegacion_Evita_Autopistas = 2503;    // Avoid motorways
constexpr int32_t Command_Navegacion_Evita_Peajes = 2504;        // Avoid toll roads
constexpr int32_t Command_Navegacion_Evita_Sin_Asfaltar = 2505;  // Avoid unpaved roads
constexpr int32_t Command_Navegacion_Evita_Ferries = 2506;       // Avoid ferries
constexpr int32_t Command_Navegacion_Evita_Tuneles = 2507;       // Avoid tunnels
constexpr int32_t Command_Navegacion_Navegacion = 2508;          // Navigation
constexpr int32_t Command_Navegacion_Coche = 2510;               // Vehicle: car
constexpr int32_t Command_Navegacion_A_Pie = 2511;               // Vehicle: walking
constexpr int32_t Command_Navegacion_Calcula_Ruta = 2513;        // Calculate the route (does nothing)
constexpr int32_t Command_Navegacion_Repite = 2514;              // Repeat the next waypoint's announcement
