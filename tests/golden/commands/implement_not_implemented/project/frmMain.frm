VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Main"
   ClientHeight    =   3195
   Begin VB.CommandButton cmdOK 
      Caption         =   "OK"
      Height          =   375
   End
   Begin VB.TextBox txtField 
      Height          =   285
      Index           =   0
   End
   Begin VB.TextBox txtField 
      Height          =   285
      Index           =   1
   End
   Begin VB.Timer tmrPoll 
      Interval        =   1000
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private Sub Form_Load()
End Sub
