// The "Particle.." family of built-ins: particle types, systems, particles and emitters, and the one-call effects.
#pragma once

void InitParticleFunctions();
