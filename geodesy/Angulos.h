// Small angle helpers of headings and turns (radians unless stated).
#pragma once

// a - b brought into [-pi, pi].
double Diferencia_Angulos(double a, double b);
// a - b in whole degrees, brought into [-180, 180].
int Diferencia_Grados(int a, int b);
// Into [0, 2 pi]; 2 pi itself stays.
double Normaliza_Angulo_Positivo(double a);
// pi/2 - a.
double Complemento_Angulo(double a);
