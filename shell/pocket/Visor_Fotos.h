// The picture viewer as the application object's picture hook: a notice
// that names a picture file (a linked photo of an element) shows it in the
// picture viewer, or in the one already open. Start-up installs it once the
// application object exists.
#pragma once

class TVisor_LurmaGPSPocket;

void Instala_Visor_Fotos(TVisor_LurmaGPSPocket& visor);
